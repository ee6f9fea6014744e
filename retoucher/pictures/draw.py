#!/usr/bin/env python3
"""Draws the retoucher's button faces and cursors as text drawings (*.txt),
then turns each into its .bmp or .cur with tools/pixel_art.py; the faces of
Close, Save and Delete go to the picture library (outside/zwpict32/parts).

    retoucher/pictures/draw.py            (from anywhere)

Faces are 32 x 32 (tools) or 28 x 14 (shape and fade radios) on the panel's
grey; cursors are 32 x 32, black and white on transparent.
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
PIXEL_ART = os.path.join(ROOT, "tools", "pixel_art.py")
# The Close and Save faces live in the picture library, which captions name.
PICTURE_LIBRARY = os.path.join(ROOT, "outside", "zwpict32", "parts")

FACE_PALETTE = {".": "C0C0C0", "k": "000000", "w": "FFFFFF", "g": "808080", "r": "C00000",
                "b": "0000C0", "n": "008000", "y": "E0C000", "p": "F080A0", "o": "805020",
                "s": "404040"}
CURSOR_PALETTE = {".": "transparent", "k": "000000", "w": "FFFFFF"}


class Grid:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.cells = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.cells[y][x] = c

    def rect(self, x0, y0, x1, y1, c, filled=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if filled or x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in range(width):
                for dy in range(width):
                    self.put(x + dx, y + dy, c)

    def circle(self, cx, cy, r, c, filled=False):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if (filled and d <= r + 0.3) or (not filled and abs(d - r) < 0.6):
                    self.put(x, y, c)

    def text(self, palette, hotspot=None):
        lines = []
        for ch, value in palette.items():
            lines.append(f"palette {ch} {value}")
        if hotspot:
            lines.append(f"hotspot {hotspot[0]} {hotspot[1]}")
        lines.append("rows")
        lines += ["".join(row) for row in self.cells]
        return "\n".join(lines) + "\n"


def face(w=32, h=32):
    return Grid(w, h, ".")


# --- Button faces -----------------------------------------------------------

def brush(g):
    g.line(24, 4, 13, 17, "o", 2)
    g.rect(9, 17, 14, 21, "g")
    g.line(10, 22, 6, 27, "k", 3)


def colors(g):
    g.circle(16, 16, 11, "k")
    for (x, y, c) in ((11, 11, "r"), (20, 10, "n"), (22, 18, "b"), (12, 20, "y")):
        g.circle(x, y, 2.5, c, True)


def smooth(g):
    for k in range(3):
        y = 10 + 6 * k
        for x in range(5, 28):
            g.put(x, y + round(2 * math.sin(x / 3.0)), "b")


def stamp(g):
    g.rect(13, 5, 18, 15, "o")
    g.rect(7, 16, 24, 20, "o")
    g.rect(6, 23, 25, 25, "r")


def rubber(g):
    for i in range(10):
        g.line(8 + i, 22 - i, 16 + i, 14 - i, "p" if i < 7 else "w")
    g.line(6, 26, 26, 26, "k")


def aerograph(g):
    g.rect(16, 12, 24, 27, "g")
    g.rect(18, 8, 22, 11, "k")
    for (x, y) in ((6, 6), (9, 9), (5, 11), (11, 5), (8, 14), (12, 11), (4, 8)):
        g.put(x, y, "b")
        g.put(x + 1, y, "b")


def undo(g, mirror=False):
    pts = []
    for a in range(0, 181, 6):
        t = math.radians(a)
        pts.append((16 + 9 * math.cos(t), 18 - 9 * math.sin(t)))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        x0, x1 = (31 - x0, 31 - x1) if mirror else (x0, x1)
        g.line(round(x0), round(y0), round(x1), round(y1), "n", 2)
    tip = 25 if not mirror else 6
    g.line(tip - 4, 18, tip, 24, "n", 2)
    g.line(tip + 4, 18, tip, 24, "n", 2)


def contrast(g):
    g.circle(16, 16, 10, "k", True)
    for y in range(32):
        for x in range(16, 32):
            if math.hypot(x - 16, y - 16) <= 9:
                g.put(x, y, "w")


def selection(g):
    for x in range(6, 27):
        if (x // 2) % 2 == 0:
            g.put(x, 7, "k")
            g.put(x, 25, "k")
    for y in range(7, 26):
        if (y // 2) % 2 == 0:
            g.put(6, y, "k")
            g.put(26, y, "k")


def text_tool(g):
    g.rect(7, 6, 24, 9, "k")
    g.rect(14, 6, 17, 26, "k")
    g.rect(11, 25, 20, 26, "k")


def spoonbill(g):
    g.line(22, 5, 15, 18, "g", 2)
    g.circle(12, 22, 5, "s", True)


def library(g):
    for k in range(3):
        g.rect(6 + 3 * k, 5 + 4 * k, 20 + 3 * k, 15 + 4 * k, "w")
        g.rect(6 + 3 * k, 5 + 4 * k, 20 + 3 * k, 15 + 4 * k, "k", False)


def spare(g):
    g.rect(10, 10, 21, 21, "g", False)


def close_face(g):
    g.line(8, 8, 23, 23, "r", 3)
    g.line(23, 8, 8, 23, "r", 3)


def save_face(g):
    g.line(6, 16, 13, 23, "n", 3)
    g.line(13, 23, 25, 8, "n", 3)


def delete_face(g):
    # A bin: lid, handle and a body with ribs.
    g.rect(8, 7, 23, 8, "k")
    g.rect(13, 5, 18, 6, "k", False)
    g.rect(10, 10, 21, 25, "k", False)
    for x in (13, 16, 19):
        g.line(x, 12, x, 23, "k")


def shape_circle(g):
    g.circle(14, 7, 5, "k", True)


def shape_rectangle(g):
    g.rect(8, 2, 19, 11, "k")


def fade_full(g):
    g.rect(6, 3, 21, 10, "b")


def fade_smooth(g):
    for x in range(6, 22):
        c = "b" if x < 10 else "g" if x < 16 else "w"
        g.line(x, 3, x, 10, c)


def reset_face(g):
    # A small bent arrow back to the start: the bar's neutral value.
    g.circle(7, 8, 4, "k")
    for x in range(3, 8):
        for y in range(8, 13):
            g.cells[y][x] = "."
    g.line(3, 8, 1, 6, "k")
    g.line(3, 8, 5, 6, "k")


def ok_face(g):
    g.line(6, 16, 13, 23, "n", 3)
    g.line(13, 23, 25, 8, "n", 3)


def small_face(draw):
    def make():
        g = face(14, 14)
        draw(g)
        return g
    return make


def thin_face(draw, grey=None):
    def make():
        g = face(28, 14)
        draw(g)
        return g
    return make


def full_face(draw):
    def make():
        g = face()
        draw(g)
        return g
    return make


def disabled(make):
    def wrap():
        g = make()
        for row in g.cells:
            for i, c in enumerate(row):
                if c != ".":
                    row[i] = "g"
        return g
    return wrap


def pushed(make):
    def wrap():
        g = make()
        shifted = face(g.w, g.h)
        for y in range(g.h - 1):
            for x in range(g.w - 1):
                shifted.cells[y + 1][x + 1] = g.cells[y][x]
        return shifted
    return wrap


BITMAPS = {
    102: full_face(brush), 104: full_face(colors), 106: full_face(smooth), 108: full_face(stamp),
    110: full_face(rubber), 112: full_face(aerograph), 114: full_face(lambda g: undo(g, True)),
    116: full_face(undo), 118: full_face(contrast), 120: full_face(selection),
    124: thin_face(shape_circle), 126: thin_face(shape_rectangle), 130: full_face(text_tool),
    132: full_face(spoonbill), 150: small_face(reset_face), 152: small_face(reset_face),
    154: small_face(reset_face), 156: small_face(reset_face), 170: full_face(ok_face), 158: thin_face(fade_full), 160: thin_face(fade_smooth),
    164: full_face(library), 166: full_face(spare), 171: full_face(close_face),
    172: full_face(save_face), 173: full_face(delete_face),
}

# The picture library's faces of Close and Save: normal, disabled, pushed, hover.
LIBRARY_FACES = {
    1443: full_face(close_face), 1444: disabled(full_face(close_face)),
    1445: pushed(full_face(close_face)), 1446: full_face(close_face),
    1215: full_face(save_face), 1216: disabled(full_face(save_face)),
    1217: pushed(full_face(save_face)), 1218: full_face(save_face),
    1187: full_face(delete_face), 1188: disabled(full_face(delete_face)),
    1189: pushed(full_face(delete_face)), 1190: full_face(delete_face),
}


# --- Cursors ------------------------------------------------------------------

def outlined(g):
    """White shapes get a black outline, as cursors need on any background."""
    out = Grid(g.w, g.h, ".")
    for y in range(g.h):
        for x in range(g.w):
            if g.cells[y][x] == "w":
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        out.put(x + dx, y + dy, "k")
    for y in range(g.h):
        for x in range(g.w):
            if g.cells[y][x] == "w":
                out.cells[y][x] = "w"
    return out


def cursor(draw, hotspot):
    def make():
        g = Grid(32, 32, ".")
        draw(g)
        return outlined(g), hotspot
    return make


def c_brush(g):
    g.line(28, 3, 10, 21, "w", 2)
    g.line(9, 22, 1, 30, "w", 2)


def c_picker(g):
    g.line(26, 5, 6, 25, "w", 2)
    g.circle(26, 5, 3, "w", True)


def c_smooth(g):
    g.circle(8, 8, 5, "w", True)
    g.line(12, 12, 28, 28, "w", 2)


def c_stamp(g):
    g.rect(14, 4, 18, 12, "w")
    g.rect(8, 13, 24, 17, "w")
    g.line(16, 17, 16, 29, "w")


def c_rubber(g):
    for i in range(8):
        g.line(4 + i, 24 - i, 12 + i, 16 - i, "w")


def c_aerograph(g):
    g.rect(16, 10, 22, 26, "w")
    for (x, y) in ((4, 4), (8, 7), (3, 9), (10, 3)):
        g.put(x, y, "w")


def c_spoonbill(g):
    g.line(26, 4, 12, 18, "w", 2)
    g.circle(9, 22, 4, "w", True)


def c_cross(g):
    g.line(15, 2, 15, 29, "w")
    g.line(2, 15, 29, 15, "w")


def c_beam(g):
    g.line(15, 6, 15, 25, "w")
    g.line(12, 5, 18, 5, "w")
    g.line(12, 26, 18, 26, "w")


def c_grab(g):
    g.rect(8, 12, 23, 25, "w")
    for x in (9, 13, 17, 21):
        g.rect(x, 8, x + 1, 12, "w")


CURSORS = {
    100: cursor(c_brush, (1, 30)), 102: cursor(c_picker, (6, 25)), 104: cursor(c_smooth, (8, 8)),
    106: cursor(c_stamp, (16, 29)), 108: cursor(c_rubber, (5, 24)), 110: cursor(c_aerograph, (4, 4)),
    112: cursor(c_spoonbill, (9, 22)), 114: cursor(c_cross, (15, 15)), 124: cursor(c_beam, (15, 15)),
    15001: cursor(c_grab, (16, 18)),
}


# Letters of the selection buttons' cursors, 5 x 7 cells.
GLYPHS = {
    "H": ["w...w", "w...w", "w...w", "wwwww", "w...w", "w...w", "w...w"],
    "S": [".wwww", "w....", "w....", ".www.", "....w", "....w", "wwww."],
    "C": [".wwww", "w....", "w....", "w....", "w....", "w....", ".wwww"],
    "W": ["w...w", "w...w", "w...w", "w.w.w", "w.w.w", "ww.ww", "w...w"],
    "+": [".....", "..w..", "..w..", "wwwww", "..w..", "..w..", "....."],
    "-": [".....", ".....", ".....", "wwwww", ".....", ".....", "....."],
}


def glyph(g, ch, x, y, scale=2):
    for j, row in enumerate(GLYPHS[ch]):
        for i, c in enumerate(row):
            if c == "w":
                g.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1,
                       y + j * scale + scale - 1, "w")


def c_letters(text):
    def draw(g):
        g.line(1, 1, 1, 9, "w")
        g.line(1, 1, 9, 1, "w")
        g.line(1, 1, 9, 9, "w")
        for n, ch in enumerate(text):
            glyph(g, ch, 6 + n * 12, 12)
    return draw


def c_flip(g):
    g.line(4, 15, 27, 15, "w")
    g.line(15, 2, 15, 12, "w", 2)
    g.line(15, 18, 15, 29, "w", 2)
    for k in range(5):
        g.line(15 - k, 2 + k, 16 + k, 2 + k, "w")
        g.line(15 - k, 29 - k, 16 + k, 29 - k, "w")


def c_mirror(g):
    g.line(15, 4, 15, 27, "w")
    g.line(2, 15, 12, 15, "w", 2)
    g.line(18, 15, 29, 15, "w", 2)
    for k in range(5):
        g.line(2 + k, 15 - k, 2 + k, 16 + k, "w")
        g.line(29 - k, 15 - k, 29 - k, 16 + k, "w")


def c_sun(filled, sign):
    def draw(g):
        g.circle(12, 12, 6, "w", filled)
        for a in range(0, 360, 45):
            x = 12 + round(9 * math.cos(math.radians(a)))
            y = 12 + round(9 * math.sin(math.radians(a)))
            g.line(x, y, 12 + round(11 * math.cos(math.radians(a))),
                   12 + round(11 * math.sin(math.radians(a))), "w")
        glyph(g, sign, 20, 18)
    return draw


def c_rotate(g):
    for a in range(40, 330, 4):
        g.put(15 + round(10 * math.cos(math.radians(a))), 15 - round(10 * math.sin(math.radians(a))),
              "w")
        g.put(15 + round(11 * math.cos(math.radians(a))), 15 - round(11 * math.sin(math.radians(a))),
              "w")
    for k in range(5):
        g.line(23 + k, 7 - k, 23 + k, 13 + k, "w")


def c_drop(g):
    g.rect(4, 4, 27, 27, "w", False)
    for (x, y) in ((7, 7), (21, 7), (14, 14), (7, 21), (21, 21)):
        g.rect(x, y, x + 3, y + 3, "w")
    g.line(2, 2, 29, 29, "w", 2)


def c_move(g):
    g.line(15, 3, 15, 28, "w", 2)
    g.line(3, 15, 28, 15, "w", 2)
    for k in range(5):
        g.line(15 - k, 3 + k, 16 + k, 3 + k, "w")
        g.line(15 - k, 28 - k, 16 + k, 28 - k, "w")
        g.line(3 + k, 15 - k, 3 + k, 16 + k, "w")
        g.line(28 - k, 15 - k, 28 - k, 16 + k, "w")


SELECTION_CURSORS = {
    116: cursor(c_flip, (15, 15)), 118: cursor(c_mirror, (15, 15)),
    120: cursor(c_sun(False, "-"), (12, 12)), 122: cursor(c_sun(True, "+"), (12, 12)),
    126: cursor(c_rotate, (15, 15)), 128: cursor(c_letters("W+"), (1, 1)),
    129: cursor(c_letters("W-"), (1, 1)), 130: cursor(c_letters("H-"), (1, 1)),
    132: cursor(c_letters("H+"), (1, 1)), 134: cursor(c_letters("S-"), (1, 1)),
    136: cursor(c_letters("S+"), (1, 1)), 138: cursor(c_letters("C+"), (1, 1)),
    140: cursor(c_letters("C-"), (1, 1)), 144: cursor(c_drop, (15, 15)),
    15002: cursor(c_move, (15, 15)),
}
CURSORS.update(SELECTION_CURSORS)


def write(name, text, out, folder=HERE):
    path = os.path.join(folder, name + ".txt")
    with open(path, "w") as f:
        f.write(text)
    subprocess.run([sys.executable, PIXEL_ART, path, os.path.join(folder, out)], check=True)


def main():
    for number, make in BITMAPS.items():
        write(f"face{number}", make().text(FACE_PALETTE), f"face{number}.bmp")
    for number, make in LIBRARY_FACES.items():
        write(f"retouch{number}", make().text(FACE_PALETTE), f"retouch{number}.bmp",
              PICTURE_LIBRARY)
    for number, make in CURSORS.items():
        g, hotspot = make()
        write(f"cursor{number}", g.text(CURSOR_PALETTE, hotspot), f"cursor{number}.cur")


if __name__ == "__main__":
    main()
