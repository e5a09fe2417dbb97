#!/usr/bin/env python3
"""Packs SVG drawings into one sprite sheet: <out>.png and the plist that names each frame.

Each drawing becomes the frame "<file stem>.png" at the drawing's own pixel size. The drawings are
laid out on shelves, placed side by side into a single SVG document (their ids prefixed so that
gradients of different drawings never collide) and rendered once with rsvg-convert; the sheet is
stored premultiplied.
"""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from premultiply_png import premultiply

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

PADDING = 2  # transparent pixels around every frame, so that filtering never bleeds a neighbour


def pixel_size(root, path):
    def number(name):
        value = root.get(name)
        match = re.fullmatch(r"\s*([0-9.]+)\s*(px)?\s*", value or "")
        if not match:
            sys.exit(f"{path}: needs a plain pixel {name}, got {value!r}")
        number = float(match.group(1))
        if number != int(number) or number <= 0:
            sys.exit(f"{path}: {name} must be a whole positive number of pixels")
        return int(number)

    return number("width"), number("height")


def prefix_ids(root, prefix):
    ids = {el.get("id") for el in root.iter() if el.get("id")}
    if not ids:
        return
    pattern = re.compile(r"url\(\s*#(" + "|".join(re.escape(i) for i in ids) + r")\s*\)")
    hrefs = ("href", f"{{{XLINK_NS}}}href")
    for el in root.iter():
        for name, value in list(el.attrib.items()):
            if name == "id":
                el.set(name, prefix + value)
            elif name in hrefs and value.startswith("#") and value[1:] in ids:
                el.set(name, "#" + prefix + value[1:])
            elif "url(" in value:
                el.set(name, pattern.sub(lambda m: f"url(#{prefix}{m.group(1)})", value))
        if el.tag == f"{{{SVG_NS}}}style" and el.text:
            el.text = pattern.sub(lambda m: f"url(#{prefix}{m.group(1)})", el.text)


def shelf_pack(sizes, width):
    """Places boxes (tallest first) left to right on shelves of the given width."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    places = [None] * len(sizes)
    x = y = shelf = 0
    used_width = 0
    for i in order:
        w, h = sizes[i][0] + 2 * PADDING, sizes[i][1] + 2 * PADDING
        if w > width:
            return None
        if x + w > width:
            y += shelf
            x = shelf = 0
        places[i] = (x + PADDING, y + PADDING)
        x += w
        used_width = max(used_width, x)
        shelf = max(shelf, h)
    return places, used_width, y + shelf


def best_layout(sizes):
    widest = max(w for w, _ in sizes) + 2 * PADDING
    total = sum((w + 2 * PADDING) * (h + 2 * PADDING) for w, h in sizes)
    best = None
    for width in range(widest, 4097, 8):
        result = shelf_pack(sizes, width)
        if result is None:
            continue
        places, w, h = result
        w, h = (w + 3) // 4 * 4, (h + 3) // 4 * 4
        if max(w, h) > 4096:
            continue
        score = (w * h, max(w, h))
        if best is None or score < best[0]:
            best = (score, places, w, h)
        if w * h > 4 * total and best is not None:
            break
    if best is None:
        sys.exit("the frames do not fit a 4096 x 4096 sheet")
    return best[1], best[2], best[3]


def plist_text(frames, texture, size):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
        "    <key>frames</key>",
        "    <dict>",
    ]
    for name, (x, y, w, h) in sorted(frames.items()):
        lines += [
            f"        <key>{name}</key>",
            "        <dict>",
            "            <key>frame</key>",
            f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
            "            <key>offset</key>",
            "            <string>{0,0}</string>",
            "            <key>rotated</key>",
            "            <false/>",
            "            <key>sourceSize</key>",
            f"            <string>{{{w},{h}}}</string>",
            "        </dict>",
        ]
    lines += [
        "    </dict>",
        "    <key>metadata</key>",
        "    <dict>",
        "        <key>textureFileName</key>",
        f"        <string>{texture}</string>",
        "        <key>size</key>",
        f"        <string>{{{size[0]},{size[1]}}}</string>",
        "    </dict>",
        "</dict>",
        "</plist>",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--convert", default="convert")
    parser.add_argument("--out", required=True, help="output path without extension")
    parser.add_argument("drawings", nargs="+")
    args = parser.parse_args()

    names, roots, sizes = [], [], []
    for path in args.drawings:
        name = os.path.splitext(os.path.basename(path))[0] + ".png"
        if name in names:
            sys.exit(f"two drawings make the frame {name}")
        root = ET.parse(path).getroot()
        names.append(name)
        roots.append(root)
        sizes.append(pixel_size(root, path))

    places, width, height = best_layout(sizes)
    sheet = ET.Element(f"{{{SVG_NS}}}svg", width=str(width), height=str(height),
                       viewBox=f"0 0 {width} {height}")
    frames = {}
    for index, (name, root, (w, h), (x, y)) in enumerate(zip(names, roots, sizes, places)):
        prefix_ids(root, f"f{index}_")
        if root.get("viewBox") is None:
            root.set("viewBox", f"0 0 {w} {h}")
        root.set("x", str(x))
        root.set("y", str(y))
        root.set("width", str(w))
        root.set("height", str(h))
        root.set("overflow", "hidden")
        sheet.append(root)
        frames[name] = (x, y, w, h)

    png = args.out + ".png"
    composite = args.out + ".sheet.svg"
    drawn = args.out + ".drawn.png"
    ET.ElementTree(sheet).write(composite, encoding="utf-8", xml_declaration=True)
    subprocess.run([args.rsvg, "--format=png", "-o", drawn, composite], check=True)
    premultiply(args.convert, drawn, png)
    os.remove(composite)
    os.remove(drawn)
    with open(args.out + ".plist", "w", encoding="utf-8") as out:
        out.write(plist_text(frames, os.path.basename(png), (width, height)))


if __name__ == "__main__":
    main()
