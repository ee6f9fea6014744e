#!/usr/bin/env python3
"""Turns a text drawing into a .bmp, .ico or .cur file for a resource script.

    pixel_art.py drawing.txt out.bmp|out.ico|out.cur

A drawing is lines of text:
    palette <char> <RRGGBB>       a colour (hexadecimal red, green, blue)
    palette <char> transparent    see-through (icons and cursors only)
    hotspot <x> <y>               a cursor's hot spot
    size <width> <height>         picture size; rows are padded with the
                                  first transparent (else first) colour
    rows                          then one line of characters per row, top down
Bitmaps are 8-bit with the drawing's palette; icons are 32-bit with an AND
mask; cursors are monochrome (colours 000000 and FFFFFF only).
"""
import struct
import sys


def read_drawing(path):
    palette, order, rows = {}, [], []
    hotspot, size, in_rows = (0, 0), None, False
    for raw in open(path, encoding="utf-8").read().split("\n"):
        if in_rows:
            rows.append(raw)
            continue
        words = raw.split()
        if not words or words[0].startswith("//"):
            continue
        if words[0] == "palette":
            ch, value = raw.split(None, 2)[1], words[2]
            palette[ch] = None if value == "transparent" else int(value, 16)
            order.append(ch)
        elif words[0] == "hotspot":
            hotspot = (int(words[1]), int(words[2]))
        elif words[0] == "size":
            size = (int(words[1]), int(words[2]))
        elif words[0] == "rows":
            in_rows = True
    while rows and not rows[-1].strip():
        rows.pop()
    width, height = size if size else (max(len(r) for r in rows), len(rows))
    filler = next((c for c in order if palette[c] is None), order[0])
    grid = [(r + filler * width)[:width] for r in rows] + [filler * width] * (height - len(rows))
    for r in grid:
        for c in r:
            if c not in palette:
                sys.exit(f"{path}: character {c!r} has no palette entry")
    return palette, order, grid[:height], hotspot


def rgb(value):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255)


def bmp(palette, order, grid):
    h, w = len(grid), len(grid[0])
    index = {c: i for i, c in enumerate(order)}
    stride = (w + 3) & ~3
    pixels = b"".join(bytes(index[c] for c in row).ljust(stride, b"\0") for row in reversed(grid))
    colours = b"".join(bytes([*reversed(rgb(palette[c] or 0)), 0]) for c in order)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, len(order), 0)
    offset = 14 + len(info) + len(colours)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + colours + pixels


def mask_rows(grid, test):
    w = len(grid[0])
    stride = ((w + 31) // 32) * 4
    out = []
    for row in reversed(grid):
        bits = 0
        for x, c in enumerate(row):
            if test(c):
                bits |= 1 << (stride * 8 - 1 - x)
        out.append(bits.to_bytes(stride, "big"))
    return b"".join(out)


def ico(palette, grid):
    h, w = len(grid), len(grid[0])
    xor = b"".join(bytes(b for c in row for b in ((*reversed(rgb(palette[c] or 0)), 0 if palette[c] is None else 255)))
                   for row in reversed(grid))
    and_mask = mask_rows(grid, lambda c: palette[c] is None)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    entry = struct.pack("<BBBBHHII", w & 255, h & 255, 0, 0, 1, 32, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def cur(palette, grid, hotspot):
    h, w = len(grid), len(grid[0])
    for c, v in palette.items():
        if v not in (None, 0x000000, 0xFFFFFF):
            sys.exit("cursors take black, white and transparent only")
    xor = mask_rows(grid, lambda c: palette[c] == 0xFFFFFF)
    and_mask = mask_rows(grid, lambda c: palette[c] is None)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    image = header + bytes([0, 0, 0, 0, 255, 255, 255, 0]) + xor + and_mask
    entry = struct.pack("<BBBBHHII", w & 255, h & 255, 2, 0, hotspot[0], hotspot[1], len(image), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    palette, order, grid, hotspot = read_drawing(sys.argv[1])
    out = sys.argv[2]
    kind = out.rsplit(".", 1)[-1].lower()
    data = {"bmp": lambda: bmp(palette, order, grid), "ico": lambda: ico(palette, grid),
            "cur": lambda: cur(palette, grid, hotspot)}[kind]()
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
