#!/usr/bin/env python3
"""Draws the button faces of the video command panel (20 x 16) as text
drawings (stv<number>.txt), then turns each into its .bmp with
tools/pixel_art.py, as draw_viewer_faces.py does for the viewer.

    outside/zwbmp32/parts/draw_video_faces.py      (from anywhere)

Magenta is the see-through colour, kept in every face's top-left pixel.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from draw_viewer_faces import PALETTE, PIXEL_ART, Grid, arrow_head  # noqa: E402


def camera(g, lens):
    """A small camera body with its lens in `lens`."""
    g.rect(3, 4, 16, 12, "k", "g")
    g.rect(6, 2, 9, 4, "k", "d")
    g.disc(9.5, 8, 2.8, "k")
    g.disc(9.5, 8, 1.8, lens)


def live(g):
    camera(g, "n")
    g.disc(15, 3, 1.2, "r")


def frozen(g):
    camera(g, "c")
    g.rect(14, 1, 18, 5, "b", "b")
    g.line(15, 2, 15, 4, "w")
    g.line(17, 2, 17, 4, "w")


def mirror(g):
    g.line(9, 1, 9, 14, "k")
    g.line(10, 1, 10, 14, "k")
    g.rect(2, 5, 6, 10, "b", "B")
    g.rect(13, 5, 17, 10, "g", "c")
    arrow_head(g, 8, 7, "r", "r")


def save(g):
    g.rect(3, 2, 16, 14, "k", "b")
    g.rect(6, 2, 13, 6, "k", "w")
    g.rect(5, 9, 14, 14, "k", "l")
    g.line(11, 3, 11, 5, "k")


def properties(g):
    g.rect(4, 1, 15, 14, "k", "w")
    for y in (4, 7, 10):
        g.line(6, y, 13, y, "g")
    g.disc(14, 12, 2.2, "y")
    g.put(14, 12, "k")


def print_face(g):
    g.rect(5, 1, 14, 6, "k", "w")
    g.rect(2, 6, 17, 11, "k", "l")
    g.rect(5, 10, 14, 14, "k", "w")
    g.put(15, 8, "n")


def flip(g):
    g.line(1, 8, 18, 8, "k")
    g.rect(6, 2, 13, 6, "b", "B")
    g.rect(6, 10, 13, 14, "g", "c")
    arrow_head(g, 16, 7, "d", "r")


def close(g):
    g.line(4, 3, 15, 13, "r")
    g.line(5, 3, 16, 13, "r")
    g.line(15, 3, 4, 13, "r")
    g.line(16, 3, 5, 13, "r")


FACES = {3200: ("frozen video", frozen),
         3201: ("live video", live),
         3203: ("mirror the frozen image", mirror),
         3960: ("save the still", save),
         3961: ("still properties", properties),
         3962: ("print the still", print_face),
         3963: ("flip the frozen image", flip),
         3964: ("close the video", close)}


def main():
    for number, (what, draw) in FACES.items():
        grid = Grid(20, 16)
        draw(grid)
        grid.put(0, 0, "-")
        drawing = os.path.join(HERE, f"stv{number}.txt")
        with open(drawing, "w", encoding="utf-8") as f:
            f.write(f"// 20 x 16 video panel face: {what} (drawn by draw_video_faces.py)\n")
            for ch, value in PALETTE.items():
                f.write(f"palette {ch} {value}\n")
            f.write("rows\n" + "\n".join(grid.text()) + "\n")
        subprocess.run([sys.executable, PIXEL_ART, drawing, drawing[:-4] + ".bmp"], check=True)


if __name__ == "__main__":
    main()
