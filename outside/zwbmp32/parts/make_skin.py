#!/usr/bin/env python3
"""Draws the viewer's small-image skin (skin.bmp, bitmap 32000): a panel of
362 x 432 pixels with the black image area at the top and raised buttons
under the hot spots the viewer tests clicks against. Run it again after a
change and check the picture in:

    make_skin.py skin.bmp
"""
import struct
import sys

WIDTH, HEIGHT = 362, 432
PALETTE = [
    (0, 0, 0),        # 0 black
    (96, 104, 120),   # 1 panel
    (200, 200, 200),  # 2 button face
    (255, 255, 255),  # 3 highlight
    (64, 64, 64),     # 4 shadow
    (0, 0, 128),      # 5 glyph
    (0, 200, 0),      # 6 monitor light
    (72, 80, 96),     # 7 panel groove
]
# (x, y, glyph) of each button; the hot spots are 26 x 24 from (x, y).
BUTTONS = [
    (141, 314, "option"), (189, 314, "tool"),
    (73, 348, "tool"), (141, 348, "tool"), (223, 348, "up"),
    (141, 378, "tool"), (189, 378, "left"), (257, 378, "right"),
    (41, 408, "minus"), (73, 408, "plus"), (141, 408, "tool"), (223, 408, "down"),
    (286, 258, "monitor"),
]


def glyph_pixels(kind):
    """Pixels of a glyph relative to the button's centre."""
    pts = set()
    if kind in ("up", "down", "left", "right"):
        for i in range(6):
            for j in range(-i, i + 1):
                if kind == "up":
                    pts.add((j, i - 3))
                elif kind == "down":
                    pts.add((j, 2 - i))
                elif kind == "left":
                    pts.add((i - 3, j))
                else:
                    pts.add((2 - i, j))
    elif kind in ("minus", "plus"):
        pts |= {(i, 0) for i in range(-5, 6)} | {(i, 1) for i in range(-5, 6)}
        if kind == "plus":
            pts |= {(0, i) for i in range(-5, 7)} | {(1, i) for i in range(-5, 7)}
    elif kind == "monitor":
        pts |= {(i, -5) for i in range(-7, 8)} | {(i, 4) for i in range(-7, 8)}
        pts |= {(-7, i) for i in range(-5, 5)} | {(7, i) for i in range(-5, 5)}
        pts |= {(i, 7) for i in range(-3, 4)}
    elif kind == "option":
        pts |= {(i, j) for i in range(-4, 5) for j in range(-4, 5) if abs(i) + abs(j) == 4}
    else:  # a tool: a small square
        pts |= {(i, j) for i in range(-4, 5) for j in range(-4, 5) if max(abs(i), abs(j)) == 4}
    return pts


def draw():
    px = [[1] * WIDTH for _ in range(HEIGHT)]
    for y in range(0, HEIGHT):  # grooves between the button rows
        for x in range(0, WIDTH):
            if y in (250, 300) or (x in (30, 340) and 300 < y < 430):
                px[y][x] = 7
    for y in range(28, 241):
        for x in range(22, 362):
            px[y][x] = 0
    for bx, by, kind in BUTTONS:
        for y in range(by, by + 24):
            for x in range(bx, bx + 26):
                edge_top = y == by or x == bx
                edge_bottom = y == by + 23 or x == bx + 25
                px[y][x] = 3 if edge_top else 4 if edge_bottom else 2
        cx, cy = bx + 13, by + 12
        for dx, dy in glyph_pixels(kind):
            px[cy + dy][cx + dx] = 5
    for y in range(351, 358):  # the sensor monitor's light
        for x in range(144, 151):
            px[y][x] = 6
    return px


def write_bmp(path, px):
    stride = (WIDTH + 3) & ~3
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    table += b"\0" * (4 * (256 - len(PALETTE)))
    rows = b"".join(bytes(px[y]) + b"\0" * (stride - WIDTH) for y in range(HEIGHT - 1, -1, -1))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + rows)


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "skin.bmp", draw())
