#!/usr/bin/env python3
"""Stores a PNG with its colours premultiplied by alpha, so the game uploads it as it is.

ImageMagick does the arithmetic (each channel times alpha / 255, rounded); a picture without alpha is
kept as it is (and as small as it is). The file then gets a text chunk "premultiplied" right after its
header, which the game's loader looks for, and loses the chunks that would make two builds differ
(dates, times).
"""
import argparse
import os
import struct
import subprocess
import sys
import zlib

MARKER = b"brickvale\x00premultiplied"
DROPPED = {b"tIME", b"tEXt", b"zTXt", b"iTXt"}


def chunks(data, path):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at:at + 12 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def has_alpha(data, path):
    """Whether any pixel may be translucent: an alpha channel or a transparency chunk."""
    for kind, whole in chunks(data, path):
        if kind == b"IHDR" and whole[8 + 9] in (4, 6):  # grey or colour with alpha
            return True
        if kind == b"tRNS":
            return True
        if kind == b"IDAT":
            return False
    return False


def premultiply(convert, source, target):
    with open(source, "rb") as f:
        data = f.read()
    if has_alpha(data, source):
        raw = target + ".tmp.png"
        subprocess.run([convert, source, "(", "+clone", "-alpha", "extract", ")", "-channel", "RGB",
                        "-compose", "multiply", "-composite", "+channel", "PNG32:" + raw], check=True)
        with open(raw, "rb") as f:
            data = f.read()
        os.remove(raw)
    out = [data[:8]]
    for kind, whole in chunks(data, target):
        if kind in DROPPED:
            continue
        out.append(whole)
        if kind == b"IHDR":
            out.append(chunk(b"tEXt", MARKER))
    with open(target, "wb") as f:
        f.write(b"".join(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--convert", default="convert")
    parser.add_argument("source")
    parser.add_argument("target")
    args = parser.parse_args()
    premultiply(args.convert, args.source, args.target)


if __name__ == "__main__":
    main()
