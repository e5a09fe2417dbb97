#!/usr/bin/env python3
"""Cuts the game's font down to the characters it can draw: every character of the string tables,
the characters outside ASCII of the given sources (the texts drawn without a key, such as the splash
screen's), and all of printable ASCII (digits, punctuation, the configured Latin texts). The browser
downloads this instead of the whole CJK collection.

    font_subset.py --pyftsubset PROGRAM --font FILE [--font-number N] --out FILE
                   --tables PLIST... [--sources FILE...]
"""

import argparse
import os
import plistlib
import subprocess
import sys
import tempfile


def table_texts(path):
    with open(path, "rb") as f:
        table = plistlib.load(f)
    if not isinstance(table, dict):
        sys.exit(f"font_subset.py: {path} is not a dictionary of texts")
    for key, value in table.items():
        if not isinstance(value, str):
            sys.exit(f"font_subset.py: {path}: {key} is not a text")
        yield value


def characters(tables, sources):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for table in tables:
        for text in table_texts(table):
            chars.update(text)
    for source in sources:
        with open(source, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7F)
    # Line ends are laid out, never drawn.
    chars.difference_update("\n\r\t")
    return "".join(sorted(chars))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--font-number", type=int, default=0)
    parser.add_argument("--out", required=True)
    parser.add_argument("--tables", nargs="+", required=True)
    parser.add_argument("--sources", nargs="*", default=[])
    args = parser.parse_args()

    text = characters(args.tables, args.sources)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as listed:
        listed.write(text)
    try:
        # Hinting stays: the labels are rasterised small on phones.
        subprocess.run(
            [args.pyftsubset, args.font, f"--font-number={args.font_number}", f"--text-file={listed.name}",
             f"--output-file={args.out}", "--layout-features=*", "--name-IDs=*", "--name-languages=*",
             "--notdef-outline", "--glyph-names", "--symbol-cmap", "--legacy-cmap", "--drop-tables+=FFTM"],
            check=True)
    finally:
        os.unlink(listed.name)


if __name__ == "__main__":
    main()
