#!/usr/bin/env python3
"""Packs SVG drawings into one sprite sheet: <out>.png and the plist that names each frame.

Each drawing becomes the frame "<file stem>.png" at the drawing's own pixel size. The drawings are
laid out on shelves, placed side by side into a single SVG document (their ids prefixed so that
gradients of different drawings never collide) and rendered once with rsvg-convert; the sheet is
stored premultiplied.

With --index, each --page is one texture holding several sheets (each keeps its own plist),
stand-alone pictures and spare room for text the game renders, so that what is drawn from it batches
into one draw call:

  pack_sheet.py --index res/pages.plist \
      --page res/stackora --sheet res/stackora sheets/stackora/*.svg --sheet res/common_btns ... \
          --image particles/brick_chip.png images/particles/brick_chip.svg --spare-area 262144 \
          --pieces imgs/game_board_fg.png images/imgs/game_board_fg.svg \
      --page res/page_game --image imgs/game_bg.png images/imgs/game_bg.svg ...

A stand-alone picture is drawn on its own and pasted in with a ring of its own edge pixels repeated,
since it is drawn whole with its edges clamped. A picture given with --pieces NAME drawing is mostly
clear (a frame around an empty middle): only its pieces are pasted, the rectangles that hold every
pixel a filter can reach from a visible one, each with a ring of what lies next to it in the picture.
The spare room is what the shelves leave free, with a band below them when that is not enough. The
index names, per page, where each picture, each piece and the spare room lie, and the sheets' own
texture names that now stand for the page.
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


def shelf_pack(sizes, width, margins):
    """Places boxes (tallest first) left to right on shelves of the given width."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    places = [None] * len(sizes)
    shelves = []  # (top, height, width used)
    x = y = shelf = 0
    used_width = 0
    for i in order:
        w, h = sizes[i][0] + 2 * margins[i], sizes[i][1] + 2 * margins[i]
        if w > width:
            return None
        if x + w > width:
            shelves.append((y, shelf, x))
            y += shelf
            x = shelf = 0
        places[i] = (x + margins[i], y + margins[i])
        x += w
        used_width = max(used_width, x)
        shelf = max(shelf, h)
    shelves.append((y, shelf, x))
    return places, used_width, y + shelf, shelves


MIN_SPARE = 32  # narrower leftovers hold no text worth placing
MIN_BAND = 64  # the band below the shelves, where wide text goes


def spare_room(width, shelves, bottom, spare_area):
    """Free rectangles the shelves leave in a page `width` wide, and the page height that gives at
    least `spare_area` pixels of them."""
    spares = [(used, top, width - used, height) for top, height, used in shelves
              if width - used >= MIN_SPARE and height >= MIN_SPARE]
    free = sum(w * h for _, _, w, h in spares)
    band = max(MIN_BAND, -(-(spare_area - free) // width))
    height = (bottom + band + 3) // 4 * 4
    spares.append((0, bottom, width, height - bottom))
    return spares, height


def best_layout(sizes, margins=None, spare_area=0):
    """Places, width, height and spare rectangles of the smallest shelf layout found."""
    margins = margins or [PADDING] * len(sizes)
    widest = max(w + 2 * m for (w, _), m in zip(sizes, margins))
    total = sum((w + 2 * m) * (h + 2 * m) for (w, h), m in zip(sizes, margins)) + spare_area
    best = None
    for width in range(widest, 4097, 8):
        result = shelf_pack(sizes, width, margins)
        if result is None:
            continue
        places, w, h, shelves = result
        w = (w + 3) // 4 * 4
        spares = []
        if spare_area:
            spares, h = spare_room(w, shelves, h, spare_area)
        h = (h + 3) // 4 * 4
        if max(w, h) > 4096:
            continue
        score = (w * h, max(w, h))
        if best is None or score < best[0]:
            best = (score, places, w, h, spares)
        if w * h > 4 * total and best is not None:
            break
    if best is None:
        sys.exit("the frames do not fit a 4096 x 4096 sheet")
    return best[1], best[2], best[3], best[4]


PLIST_HEAD = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
    '<plist version="1.0">',
    "<dict>",
]


def plist_text(frames, texture, size):
    lines = PLIST_HEAD + [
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


def read_drawing(path):
    root = ET.parse(path).getroot()
    return root, pixel_size(root, path)


def render(args, out, width, height, drawings):
    """Renders (root, (w, h), (x, y)) drawings into one PNG of straight colours; returns its path."""
    sheet = ET.Element(f"{{{SVG_NS}}}svg", width=str(width), height=str(height),
                       viewBox=f"0 0 {width} {height}")
    for index, (root, (w, h), (x, y)) in enumerate(drawings):
        prefix_ids(root, f"f{index}_")
        if root.get("viewBox") is None:
            root.set("viewBox", f"0 0 {w} {h}")
        root.set("x", str(x))
        root.set("y", str(y))
        root.set("width", str(w))
        root.set("height", str(h))
        root.set("overflow", "hidden")
        sheet.append(root)
    composite = out + ".sheet.svg"
    drawn = out + ".drawn.png"
    ET.ElementTree(sheet).write(composite, encoding="utf-8", xml_declaration=True)
    subprocess.run([args.rsvg, "--format=png", "-o", drawn, composite], check=True)
    os.remove(composite)
    return drawn


def raw_pixels(convert, png, width, height):
    raw = bytearray(subprocess.run([convert, png, "-depth", "8", "RGBA:-"], check=True,
                                   stdout=subprocess.PIPE).stdout)
    if len(raw) != width * height * 4:
        sys.exit(f"{png}: expected {width}x{height} pixels")
    return raw


def draw_alone(args, drawing, size, scratch):
    """The drawing rendered on its own exactly as its own file is (filters of a drawing may depend on
    where it lies): straight RGBA bytes."""
    own = scratch + ".picture.png"
    subprocess.run([args.rsvg, "--format=png", "-o", own, drawing], check=True)
    pixels = raw_pixels(args.convert, own, *size)
    os.remove(own)
    return pixels


def paste_pictures(args, png, width, height, pictures):
    """Pastes every (x, y, part, picture) into the PNG at (x, y): the part (px, py, w, h) of the
    picture (straight RGBA bytes, picture width) with a one-pixel ring of the picture's pixels next to
    it, its edge repeated where the part meets the picture's border."""
    raw = raw_pixels(args.convert, png, width, height)
    stride = width * 4
    for x, y, (px, py, w, h), (pixels, picture_width, picture_height) in pictures:
        left, right = max(px - 1, 0), min(px + w, picture_width - 1)
        for row in range(-1, h + 1):
            source = min(max(py + row, 0), picture_height - 1) * picture_width * 4
            at = (y + row) * stride + x * 4
            raw[at:at + w * 4] = pixels[source + px * 4:source + (px + w) * 4]
            raw[at - 4:at] = pixels[source + left * 4:source + left * 4 + 4]
            raw[at + w * 4:at + w * 4 + 4] = pixels[source + right * 4:source + right * 4 + 4]
    subprocess.run([args.convert, "-size", f"{width}x{height}", "-depth", "8", "RGBA:-", "PNG32:" + png],
                   input=bytes(raw), check=True)


def clear_hole(alpha, width, box):
    """The largest rectangle (x0, y0, x1, y1) of fully clear pixels inside box, or None."""
    x0, y0, x1, y1 = box
    span = x1 - x0
    heights = [0] * (span + 1)  # the last stays 0 and empties the stack
    best_area, best = 0, None
    for y in range(y0, y1):
        row = alpha[y * width + x0:y * width + x1]
        for i in range(span):
            heights[i] = heights[i] + 1 if row[i] == 0 else 0
        stack = []  # (start column, height), heights rising
        for i in range(span + 1):
            start = i
            while stack and stack[-1][1] >= heights[i]:
                start, h = stack.pop()
                if h * (i - start) > best_area:
                    best_area, best = h * (i - start), (x0 + start, y + 1 - h, x0 + i, y + 1)
            stack.append((start, heights[i]))
    return best


def cut_pieces(pixels, width, height):
    """Rectangles (x, y, w, h) of a picture that hold every pixel bilinear filtering can reach from a
    visible one: the visible pixels' bounds grown by one, less the clear middle shrunk by one when that
    middle is worth leaving out. Drawing only these leaves every other pixel of the screen as it was."""
    alpha = pixels[3::4]
    rows = [y for y in range(height) if any(alpha[y * width:(y + 1) * width])]
    columns = [x for x in range(width) if any(alpha[x::width])]
    if not rows:
        return [(0, 0, width, height)]
    box = (max(columns[0] - 1, 0), max(rows[0] - 1, 0), min(columns[-1] + 2, width), min(rows[-1] + 2, height))
    bx0, by0, bx1, by1 = box
    hole = clear_hole(alpha, width, box)
    if hole:
        hole = (hole[0] + 1, hole[1] + 1, hole[2] - 1, hole[3] - 1)
    if not hole or hole[0] >= hole[2] or hole[1] >= hole[3] or \
            4 * (hole[2] - hole[0]) * (hole[3] - hole[1]) < (bx1 - bx0) * (by1 - by0):
        return [(bx0, by0, bx1 - bx0, by1 - by0)]
    hx0, hy0, hx1, hy1 = hole
    pieces = [(bx0, by0, bx1 - bx0, hy0 - by0), (bx0, hy1, bx1 - bx0, by1 - hy1),
              (bx0, hy0, hx0 - bx0, hy1 - hy0), (hx1, hy0, bx1 - hx1, hy1 - hy0)]
    return [p for p in pieces if p[2] > 0 and p[3] > 0]


def rect_text(x, y, w, h):
    return f"{{{{{x},{y}}},{{{w},{h}}}}}"


def index_text(pages):
    """pages: (texture relative to the index, {image name: rect}, {pieced name: ((w, h), [(page rect,
    (x, y) in the picture)])}, [spare rects], [aliases])."""
    lines = list(PLIST_HEAD)
    for texture, images, pieced, spares, aliases in pages:
        lines += [f"    <key>{texture}</key>", "    <dict>", "        <key>images</key>", "        <dict>"]
        for name, rect in sorted(images.items()):
            lines += [f"            <key>{name}</key>", f"            <string>{rect_text(*rect)}</string>"]
        lines += ["        </dict>", "        <key>pieces</key>", "        <dict>"]
        for name, ((w, h), parts) in sorted(pieced.items()):
            lines += [f"            <key>{name}</key>", "            <dict>", "                <key>size</key>",
                      f"                <string>{{{w},{h}}}</string>", "                <key>parts</key>",
                      "                <array>"]
            for rect, (x, y) in parts:
                lines += ["                    <dict>", "                        <key>frame</key>",
                          f"                        <string>{rect_text(*rect)}</string>",
                          "                        <key>offset</key>",
                          f"                        <string>{{{x},{y}}}</string>", "                    </dict>"]
            lines += ["                </array>", "            </dict>"]
        lines += ["        </dict>", "        <key>spare</key>", "        <array>"]
        lines += [f"            <string>{rect_text(*rect)}</string>" for rect in spares]
        lines += ["        </array>", "        <key>aliases</key>", "        <array>"]
        lines += [f"            <string>{alias}</string>" for alias in aliases]
        lines += ["        </array>", "    </dict>"]
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def parse_page(argv):
    """--sheet OUT drawings... | --image NAME drawing | --pieces NAME drawing | --spare-area PIXELS, in
    any order."""
    sheets, images, pieced, spare_area = [], [], [], 0
    i = 0
    while i < len(argv):
        flag = argv[i]
        if flag == "--sheet" and i + 1 < len(argv):
            drawings = []
            i += 2
            while i < len(argv) and not argv[i].startswith("--"):
                drawings.append(argv[i])
                i += 1
            sheets.append((argv[i - len(drawings) - 1], drawings))
        elif flag in ("--image", "--pieces") and i + 2 < len(argv):
            (images if flag == "--image" else pieced).append((argv[i + 1], argv[i + 2]))
            i += 3
        elif flag == "--spare-area" and i + 1 < len(argv) and argv[i + 1].isdigit():
            spare_area = int(argv[i + 1])
            i += 2
        else:
            sys.exit(f"unexpected {flag!r}")
    return sheets, images, pieced, spare_area


def pack_page(args, out, rest):
    """Renders one page; returns its texture file, placed pictures, pieced pictures and spare
    rectangles."""
    sheets, images, pieced, spare_area = parse_page(rest)
    boxes = []  # (kind, owner, name, root or part, size, margin)
    for sheet, drawings in sheets:
        seen = set()
        for path in drawings:
            name = os.path.splitext(os.path.basename(path))[0] + ".png"
            if name in seen:
                sys.exit(f"two drawings make the frame {name}")
            seen.add(name)
            root, size = read_drawing(path)
            boxes.append(("frame", sheet, name, root, size, PADDING))
    alone = {}  # name: (straight pixels, width, height)
    for name, path in images + pieced:
        _, size = read_drawing(path)
        alone[name] = (draw_alone(args, path, size, out), size[0], size[1])
    for name, _ in images:
        _, w, h = alone[name]
        boxes.append(("image", None, name, (0, 0, w, h), (w, h), 1))
    # Pieces no taller than the tallest box beside them, so that they share shelves with the rest.
    tallest = max([b[4][1] for b in boxes] or [0])
    for name, _ in pieced:
        for x, y, w, h in cut_pieces(*alone[name]):
            bands = -(-h // tallest) if tallest else 1
            edges = [y + h * i // bands for i in range(bands + 1)]
            for top, bottom in zip(edges, edges[1:]):
                boxes.append(("piece", None, name, (x, top, w, bottom - top), (w, bottom - top), 1))
    places, width, height, spare_rects = best_layout([b[4] for b in boxes], [b[5] for b in boxes], spare_area)
    drawings = [(b[3], b[4], p) for b, p in zip(boxes, places) if b[0] == "frame"]
    drawn = render(args, out, width, height, drawings)
    pictures = [(p[0], p[1], b[3], alone[b[2]]) for b, p in zip(boxes, places) if b[0] != "frame"]
    if pictures:
        paste_pictures(args, drawn, width, height, pictures)
    png = out + ".png"
    premultiply(args.convert, drawn, png)
    os.remove(drawn)
    frames = {sheet: {} for sheet, _ in sheets}
    placed_images = {}
    pieced_images = {name: ((alone[name][1], alone[name][2]), []) for name, _ in pieced}
    for (kind, owner, name, part, (w, h), _), (x, y) in zip(boxes, places):
        if kind == "frame":
            frames[owner][name] = (x, y, w, h)
        elif kind == "image":
            placed_images[name] = (x, y, w, h)
        else:
            pieced_images[name][1].append(((x, y, w, h), (part[0], part[1])))
    for sheet, owned in frames.items():
        texture = os.path.relpath(png, os.path.dirname(sheet) or ".")
        with open(sheet + ".plist", "w", encoding="utf-8") as f:
            f.write(plist_text(owned, texture, (width, height)))
    # A sheet's own texture name stands for the page, so that asking for it finds the page.
    aliases = [sheet + ".png" for sheet in frames if sheet + ".png" != png]
    return png, placed_images, pieced_images, spare_rects, aliases


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--convert", default="convert")
    parser.add_argument("--out", help="a single sheet: output path without extension")
    parser.add_argument("--index", help="shared pages follow, each after --page OUT; the index is written here")
    args, rest = parser.parse_known_args()
    if args.index:
        if not rest or rest[0] != "--page":
            sys.exit("--index needs pages: --page OUT ...")
        starts = [i for i, a in enumerate(rest) if a == "--page"] + [len(rest)]
        pages = []
        for begin, end in zip(starts, starts[1:]):
            if begin + 1 >= end:
                sys.exit("--page needs an output path")
            png, images, pieced, spares, aliases = pack_page(args, rest[begin + 1], rest[begin + 2:end])
            folder = os.path.dirname(args.index) or "."
            pages.append((os.path.relpath(png, folder), images, pieced, spares,
                          [os.path.relpath(alias, folder) for alias in aliases]))
        with open(args.index, "w", encoding="utf-8") as f:
            f.write(index_text(pages))
        return
    if not args.out or not rest or any(a.startswith("--") for a in rest):
        parser.error("--out and drawings are needed")
    args.drawings = rest

    names, roots, sizes = [], [], []
    for path in args.drawings:
        name = os.path.splitext(os.path.basename(path))[0] + ".png"
        if name in names:
            sys.exit(f"two drawings make the frame {name}")
        root, size = read_drawing(path)
        names.append(name)
        roots.append(root)
        sizes.append(size)

    places, width, height, _ = best_layout(sizes)
    frames = {name: (x, y, w, h) for name, (w, h), (x, y) in zip(names, sizes, places)}
    drawn = render(args, args.out, width, height, list(zip(roots, sizes, places)))
    png = args.out + ".png"
    premultiply(args.convert, drawn, png)
    os.remove(drawn)
    with open(args.out + ".plist", "w", encoding="utf-8") as out:
        out.write(plist_text(frames, os.path.basename(png), (width, height)))


if __name__ == "__main__":
    main()
