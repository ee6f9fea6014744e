#!/usr/bin/env python3
"""Draws the button faces of the viewer's tools palette (20 x 16) and of
the imaging command bar (24 x 20) as text drawings (view<number>.txt), then
turns each into its .bmp with tools/pixel_art.py.

    outside/zwbmp32/parts/draw_viewer_faces.py      (from anywhere)

Magenta is the see-through colour: every face keeps it in its top-left
pixel, which the buttons take as the colour to leave out.
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PIXEL_ART = os.path.join(HERE, "..", "..", "..", "tools", "pixel_art.py")

PALETTE = {"-": "FF00FF", "k": "000000", "w": "FFFFFF", "l": "C0C0C0", "g": "808080",
           "d": "404040", "b": "000080", "B": "3070E0", "c": "A0D8F0", "r": "C00000",
           "y": "F0D000", "o": "F08000", "n": "008000", "v": "8000A0", "t": "F4EEDC"}


class Grid:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.cells = [["-"] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.cells[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y, c)
                elif fill:
                    self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def arc(self, cx, cy, r, a0, a1, c):
        """Degrees counter-clockwise from the right, y up on the screen."""
        steps = max(8, int(abs(a1 - a0) * r / 20))
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.put(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if math.hypot(x - cx, y - cy) <= r + 0.35:
                    self.put(x, y, c)

    def sprite(self, x0, y0, rows):
        """Characters other than a space are drawn."""
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != " ":
                    self.put(x0 + dx, y0 + dy, c)

    def text(self):
        return ["".join(row) for row in self.cells]


def palette_face():
    return Grid(20, 16)


def bar_face():
    return Grid(24, 20)


def arrow_head(g, x, y, direction, c):
    """A filled head four pixels long pointing right, left, up or down."""
    for i in range(4):
        for j in range(-i, i + 1):
            dx, dy = {"r": (-i, j), "l": (i, j), "u": (j, i), "d": (j, -i)}[direction]
            g.put(x + dx, y + dy, c)


# --- Tools palette -----------------------------------------------------------

def sensor_screen(g):
    g.rect(3, 1, 16, 11, "k", "b")
    g.rect(4, 2, 15, 10, "d", "B")
    g.line(5, 3, 8, 3, "c")
    g.line(5, 4, 6, 4, "c")
    g.rect(8, 12, 11, 13, "d", "d")
    g.line(5, 14, 14, 14, "k")


def unsharp_mask(g):
    g.rect(1, 1, 18, 14, "k", "l")
    for y in range(2, 14):
        for x in range(2, 10):
            g.put(x, y, "g")
        for x in range(10, 18):
            g.put(x, y, "w")
    profile = [(2, 10), (7, 10), (8, 12), (9, 12), (10, 3), (11, 3), (12, 5), (17, 5)]
    for (x0, y0), (x1, y1) in zip(profile, profile[1:]):
        g.line(x0, y0, x1, y1, "r")


def relief_filter(g):
    g.rect(2, 1, 17, 14, "g", "l")
    g.line(2, 1, 17, 1, "w")
    g.line(2, 1, 2, 14, "w")
    g.arc(10, 8, 4, 45, 225, "d")
    g.arc(10, 8, 4, 225, 405, "w")
    g.arc(10, 8, 3, 45, 225, "g")


def ring_sharpening(g):
    g.disc(10, 8, 6.6, "b")
    g.disc(10, 8, 5.4, "-")
    g.disc(10, 8, 3.6, "B")
    g.disc(10, 8, 2.4, "-")
    g.disc(10, 8, 1, "r")


def large_filter(g):
    g.rect(0, 3, 19, 13, "k", "d")
    g.arc(10, 14, 7, 20, 160, "w")
    g.arc(10, 14, 6, 25, 155, "l")
    for x in range(3, 17, 2):
        g.put(x, 10 if abs(x - 10) > 4 else 9, "w")
    g.sprite(14, 0, [" y ", "yry", " y "])


def quarter_turn(g):
    g.rect(2, 8, 8, 14, "k", "t")
    g.arc(9, 11, 8, 0, 90, "B")
    g.arc(9, 11, 7, 0, 90, "B")
    arrow_head(g, 9, 3, "l", "B")
    g.put(10, 3, "B")


def contrast_boost(g):
    g.disc(9.5, 7.5, 6.6, "k")
    for y in range(16):
        for x in range(10, 20):
            if math.hypot(x - 9.5, y - 7.5) <= 5.7:
                g.put(x, y, "w")


def measure(g):
    g.rect(1, 8, 18, 13, "k", "y")
    for x in range(3, 18, 2):
        g.line(x, 9, x, 10 if x % 4 == 1 else 9, "k")
    g.line(2, 4, 17, 4, "r")
    g.line(1, 2, 1, 6, "r")
    g.line(18, 2, 18, 6, "r")
    g.sprite(3, 3, ["r", "rr", "r"])
    g.sprite(15, 3, [" r", "rr", " r"])


def reset(g):
    g.arc(10, 8, 6, 60, 330, "n")
    g.arc(10, 8, 5, 60, 330, "n")
    g.sprite(11, 0, ["nnnn", " nnn", "  nn", "   n"])
    g.disc(10, 8, 1.2, "d")


def mirror(g):
    for y in range(1, 15, 2):
        g.put(9, y, "k")
        g.put(10, y, "k")
    for i in range(6):
        g.line(7 - i, 8 - i, 7 - i, 8 + i, "B")
    g.line(12, 2, 12, 14, "B")
    g.line(12, 2, 18, 8, "B")
    g.line(12, 14, 18, 8, "B")


def zoom_rectangle(g):
    for x in range(1, 15):
        if x % 3 != 2:
            g.put(x, 1, "k")
            g.put(x, 11, "k")
    for y in range(1, 12):
        if y % 3 != 2:
            g.put(1, y, "k")
            g.put(14, y, "k")
    g.disc(13, 10, 3.3, "k")
    g.disc(13, 10, 2.2, "c")
    g.line(15, 12, 18, 15, "d")
    g.line(16, 12, 19, 15, "d")


def half_turn(g):
    g.arc(10, 9, 7, 0, 180, "B")
    g.arc(10, 9, 6, 0, 180, "B")
    arrow_head(g, 3, 12, "d", "B")
    g.rect(8, 7, 12, 14, "k", "t")


def negative(g):
    g.rect(1, 2, 9, 13, "k", "k")
    g.rect(10, 2, 18, 13, "k", "w")
    tooth = [" xxx ", "xxxxx", "xxxxx", "xx xx", "x   x"]
    g.sprite(3, 5, [r.replace("x", "w") for r in tooth])
    g.sprite(12, 5, [r.replace("x", "k") for r in tooth])


def false_colour(g):
    g.rect(1, 1, 18, 14, "k")
    for i, c in enumerate("rroyynBBbvvv"):
        g.line(2, 2 + i, 17, 2 + i, c)


def relief_view(g):
    ridge = [13, 11, 8, 5, 3, 4, 6, 8, 7, 5, 4, 6, 9, 11, 12, 13]
    for i, top in enumerate(ridge):
        x = 2 + i
        for y in range(top, 15):
            g.put(x, y, "g" if y > top + 1 else "c")
        g.put(x, top, "b")
    g.line(1, 15, 18, 15, "d")


def zoom_window(g):
    g.rect(1, 1, 18, 14, "k", "w")
    g.line(2, 2, 17, 2, "b")
    g.line(2, 3, 17, 3, "b")
    g.disc(8, 8, 3.4, "k")
    g.disc(8, 8, 2.3, "c")
    g.line(10, 10, 14, 13, "d")
    g.line(11, 10, 15, 13, "d")


def equalise(g):
    g.rect(1, 3, 18, 13, "k")
    for i, c in enumerate("kdgglw"):
        x = 2 + 3 * i
        g.rect(x, 5, x + 1, 12, c, c)
    g.line(1, 14, 18, 14, "k")


def properties(g):
    g.rect(4, 1, 15, 14, "k", "w")
    g.sprite(12, 1, ["kkkk", "-lkk", "--lk", "---k"])
    g.put(12, 1, "k")
    for y in (4, 6, 8, 10, 12):
        g.line(6, y, 13 if y != 12 else 10, y, "B")


def annotate(g):
    for i in range(10):
        g.line(5 + i, 12 - i, 7 + i, 14 - i, "y")
        g.put(6 + i, 13 - i, "o")
    g.line(5, 12, 7, 14, "t")
    g.put(3, 14, "k")
    g.put(4, 13, "k")
    g.put(4, 14, "k")
    g.line(14, 2, 17, 5, "r")
    g.line(15, 2, 17, 4, "r")


def loupe(g):
    g.disc(8, 6, 5.4, "k")
    g.disc(8, 6, 4.2, "c")
    g.put(6, 4, "w")
    g.put(7, 3, "w")
    for i in range(5):
        g.line(11 + i, 11 + i, 12 + i, 11 + i, "d")
        g.line(11 + i, 12 + i, 12 + i, 12 + i, "d")


# --- Command bar -------------------------------------------------------------

TOOTH = [" wwww wwww ",
         "wwwwwwwwwww",
         "wwwwwwwwwww",
         "wwwwwwwwwww",
         " wwwwwwwww ",
         " wwwwwwwww ",
         " www   www ",
         " ww     ww ",
         " w       w "]


SMALL_TOOTH = [" lll ",
               "lllll",
               "lllll",
               "ll ll",
               "l   l"]
FILM_TOOTH = [" wl lw ",
              "wwwwwww",
              "wwwwwww",
              "lwwwwwl",
              " wwwww ",
              " ww ww ",
              " ww ww ",
              " w   w ",
              " l   l "]


def film(g, x0, y0, x1, y1):
    """A radiograph: a dark film with a light tooth in its middle, in a light
    rim that keeps it apart from a dark background."""
    g.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, "l")
    g.rect(x0, y0, x1, y1, "k", "d")
    tooth = FILM_TOOTH if x1 - x0 >= 9 and y1 - y0 >= 11 else SMALL_TOOTH
    g.sprite((x0 + x1 + 1 - len(tooth[0])) // 2, (y0 + y1 + 1 - len(tooth)) // 2, tooth)


def outline_tooth(g, x0, y0, ink="k"):
    """The tooth with a dark outline."""
    for dy, row in enumerate(TOOTH):
        for dx, c in enumerate(row):
            if c == "w":
                g.put(x0 + dx, y0 + dy, "w")
    for dy in range(-1, len(TOOTH) + 1):
        for dx in range(-1, len(TOOTH[0]) + 1):
            if g.cells[y0 + dy][x0 + dx] == "w" if 0 <= y0 + dy < g.h and 0 <= x0 + dx < g.w else False:
                continue
            near = any(0 <= dy + j < len(TOOTH) and 0 <= dx + i < len(TOOTH[0])
                       and TOOTH[dy + j][dx + i] == "w"
                       for i in (-1, 0, 1) for j in (-1, 0, 1) if abs(i) + abs(j) == 1)
            if near:
                g.put(x0 + dx, y0 + dy, ink)


def one_image(g):
    film(g, 6, 2, 17, 17)


def two_images(g):
    film(g, 1, 3, 11, 16)
    film(g, 12, 3, 22, 16)


def four_images(g):
    film(g, 2, 1, 11, 9)
    film(g, 12, 1, 21, 9)
    film(g, 2, 10, 11, 18)
    film(g, 12, 10, 21, 18)


def status(g):
    """The full-mouth series: films along the upper and lower arches and
    the bitewings between them."""
    for x in range(2, 22, 4):
        g.rect(x, 1, x + 2, 6, "k", "l")
        g.rect(x, 13, x + 2, 18, "k", "l")
    for x in (2, 15):
        g.rect(x, 8, x + 5, 11, "k", "g")


def all_images(g):
    g.rect(0, 3, 23, 16, "k", "k")
    for x in range(1, 23, 3):
        g.put(x, 4, "w")
        g.put(x, 15, "w")
    for i in range(3):
        g.rect(2 + 7 * i, 6, 7 + 7 * i, 13, "l", "g")
        g.put(4 + 7 * i, 8, "w")
        g.put(5 + 7 * i, 8, "w")


def free_layout(g):
    g.rect(1, 2, 10, 10, "k", "g")
    g.rect(13, 1, 22, 7, "k", "l")
    film(g, 7, 8, 17, 19)


def video_compare(g):
    g.rect(2, 6, 15, 15, "k", "d")
    g.rect(4, 8, 8, 11, "g", "B")
    g.disc(12, 10, 1.5, "r")
    g.sprite(16, 7, ["k   k", "kk kk", "kkkkk", "kk kk", "k   k"])
    g.sprite(16, 7, [" ", " l", " l", " l", " "])
    g.rect(5, 3, 10, 5, "k", "g")


def image_manager(g):
    g.sprite(1, 3, ["yyyyyy"])
    g.rect(1, 4, 22, 17, "o", "y")
    g.rect(5, 7, 18, 15, "k", "c")
    g.sprite(6, 12, ["nnn  nnnn", "nnnnnnnnnnnn"])
    g.disc(15, 9, 1, "o")


def radiograph_manager(g):
    g.sprite(1, 3, ["yyyyyy"])
    g.rect(1, 4, 22, 17, "o", "y")
    film(g, 6, 7, 17, 16)


def print_view(g):
    g.rect(6, 1, 17, 7, "k", "w")
    g.rect(2, 7, 21, 14, "k", "l")
    g.line(3, 8, 20, 8, "w")
    g.put(18, 10, "n")
    g.put(19, 10, "n")
    g.rect(6, 12, 17, 18, "k", "w")
    g.line(8, 15, 15, 15, "g")
    g.line(8, 17, 13, 17, "g")


def no_tooth(g):
    outline_tooth(g, 6, 5)
    g.disc(11.5, 9.5, 8.4, "r")
    g.disc(11.5, 9.5, 6.9, "-")
    outline_tooth(g, 6, 5)
    g.line(6, 15, 17, 4, "r")
    g.line(6, 14, 16, 4, "r")
    g.line(7, 15, 17, 5, "r")


def tooth_browser(g):
    outline_tooth(g, 6, 2)
    arrow_head(g, 2, 16, "l", "B")
    arrow_head(g, 21, 16, "r", "B")
    g.line(3, 16, 20, 16, "B")


def tooth_video_history(g):
    outline_tooth(g, 1, 2)
    g.disc(17, 13, 5.5, "k")
    g.disc(17, 13, 4.5, "w")
    g.line(17, 13, 17, 9, "k")
    g.line(17, 13, 20, 13, "r")


PALETTE_FACES = {3970: ("the image on the sensor's screen", sensor_screen),
                 3971: ("unsharp mask", unsharp_mask),
                 3202: ("relief filter", relief_filter),
                 3973: ("ring sharpening", ring_sharpening),
                 3204: ("large-image filter", large_filter),
                 3205: ("quarter turn", quarter_turn),
                 3206: ("contrast boost", contrast_boost),
                 3207: ("measuring", measure),
                 3208: ("reset", reset),
                 3209: ("mirror", mirror),
                 3210: ("zoom rectangle", zoom_rectangle),
                 3211: ("half turn", half_turn),
                 3212: ("negative", negative),
                 3213: ("false colours", false_colour),
                 3214: ("3D relief view", relief_view),
                 3215: ("zoom window", zoom_window),
                 3216: ("histogram equalisation", equalise),
                 3217: ("radiograph properties", properties),
                 3218: ("annotations", annotate),
                 3219: ("loupe", loupe)}

BAR_FACES = {3240: ("one image", one_image),
             3241: ("two images compared", two_images),
             3242: ("four bitewings", four_images),
             3243: ("full-mouth status", status),
             3244: ("all images", all_images),
             3245: ("free layout", free_layout),
             3246: ("video compare", video_compare),
             3247: ("image manager", image_manager),
             3248: ("radiograph manager", radiograph_manager),
             3249: ("print", print_view),
             3250: ("images without a tooth", no_tooth),
             3251: ("tooth browser", tooth_browser),
             3252: ("tooth video history", tooth_video_history)}


def write(number, what, grid, kind):
    drawing = os.path.join(HERE, f"view{number}.txt")
    with open(drawing, "w", encoding="utf-8") as f:
        f.write(f"// {grid.w} x {grid.h} {kind} face: {what} (drawn by draw_viewer_faces.py)\n")
        for ch, value in PALETTE.items():
            f.write(f"palette {ch} {value}\n")
        f.write("rows\n" + "\n".join(grid.text()) + "\n")
    subprocess.run([sys.executable, PIXEL_ART, drawing, drawing[:-4] + ".bmp"], check=True)


def main():
    for faces, make, kind in ((PALETTE_FACES, palette_face, "tools palette"),
                              (BAR_FACES, bar_face, "command bar")):
        for number, (what, draw) in faces.items():
            grid = make()
            draw(grid)
            grid.put(0, 0, "-")
            write(number, what, grid, kind)


if __name__ == "__main__":
    main()
