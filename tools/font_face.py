#!/usr/bin/env python3
"""Writes one face of a TrueType font collection (.ttc) as a stand-alone TrueType font (.ttf).

A plain .ttf input is copied unchanged. The face's tables are copied in their order, each aligned
to four bytes, with fresh offsets, table checksums and the whole-font checksum adjustment.
"""
import struct
import sys


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def extract(font, index):
    if font[:4] != b"ttcf":
        return font
    count = struct.unpack(">I", font[8:12])[0]
    if not 0 <= index < count:
        sys.exit(f"the collection has {count} faces, no face {index}")
    start = struct.unpack(">I", font[12 + 4 * index:16 + 4 * index])[0]
    version, tables = struct.unpack(">IH", font[start:start + 6])
    header = font[start:start + 12]
    records = []
    for i in range(tables):
        tag, _, offset, length = struct.unpack(">4sIII", font[start + 12 + 16 * i:start + 28 + 16 * i])
        records.append((tag, font[offset:offset + length]))
    offset = 12 + 16 * tables
    directory, body = b"", b""
    head_at = None
    for tag, data in records:
        if tag == b"head":
            data = data[:8] + b"\0\0\0\0" + data[12:]
            head_at = offset + 8
        directory += struct.pack(">4sIII", tag, checksum(data), offset, len(data))
        padded = data + b"\0" * (-len(data) % 4)
        body += padded
        offset += len(padded)
    out = bytearray(header + directory + body)
    if head_at is not None:
        adjustment = (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF
        out[head_at:head_at + 4] = struct.pack(">I", adjustment)
    return bytes(out)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: font_face.py IN.ttc OUT.ttf [FACE]")
    with open(sys.argv[1], "rb") as source:
        font = source.read()
    face = extract(font, int(sys.argv[3]) if len(sys.argv) == 4 else 0)
    with open(sys.argv[2], "wb") as out:
        out.write(face)


if __name__ == "__main__":
    main()
