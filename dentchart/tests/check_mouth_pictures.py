#!/usr/bin/env python3
"""Checks the chart's mouth pictures on their own, with Pillow.

    check_mouth_pictures.py <folder of the drawn pictures>

Each of mouth_teeth.bmp, mouth_mask.bmp and mouth_gums.bmp is 1024 x 593 in
palette mode; the mask holds black and white only; the teeth are black
exactly where the mask is white; every tooth's mask pixels lie inside its
outlines (mouth_outlines.txt, chart units) scaled by 1024 / 587 and
593 / 319, within one pixel, and its outlines' inside is all mask.
Exits 77 (skipped) when no Python with Pillow is found.
"""
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter
except ImportError:
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("Pillow is missing")
    sys.exit(77)

WIDTH, HEIGHT = 1024, 593
SX, SY = WIDTH / 587, HEIGHT / 319


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def load(folder, name):
    image = Image.open(os.path.join(folder, "mouth_%s.bmp" % name))
    if image.size != (WIDTH, HEIGHT):
        fail("%s is %s, not 1024 x 593" % (name, image.size))
    if image.mode != "P":
        fail("%s is in mode %s, not a palette picture" % (name, image.mode))
    return image.convert("RGB")


def read_outlines(folder):
    teeth = {}
    with open(os.path.join(folder, "mouth_outlines.txt")) as f:
        for line in f:
            words = line.split()
            key = (int(words[0]), int(words[1]))
            numbers = [int(w) for w in words[3:]]
            tooth = teeth.setdefault(key, {"rect": None, "shapes": []})
            if words[2] == "rect":
                tooth["rect"] = numbers
            else:
                tooth["shapes"].append(list(zip(numbers[0::2], numbers[1::2])))
    return teeth


def main():
    folder = sys.argv[1]
    teeth = load(folder, "teeth")
    mask = load(folder, "mask")
    load(folder, "gums")
    outlines = read_outlines(folder)
    if len(outlines) != 32:
        fail("%d teeth in the outlines" % len(outlines))

    mask_pixels = mask.load()
    teeth_pixels = teeth.load()
    colours = set(mask.getdata())
    if not colours <= {(0, 0, 0), (255, 255, 255)}:
        fail("the mask holds other colours than black and white")

    # Teeth black exactly where the mask is white.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            in_mask = mask_pixels[x, y] == (0, 0, 0)
            black = teeth_pixels[x, y] == (0, 0, 0)
            if in_mask == black:
                fail("teeth and mask disagree at %d, %d" % (x, y))

    for (quadrant, tooth), data in sorted(outlines.items()):
        left, top, right, bottom = data["rect"]
        x0, x1 = int(left * SX) + 1, int((right + 1) * SX) - 1
        y0, y1 = int(top * SY), min(HEIGHT, int((bottom + 1) * SY))
        # The tooth's pictures in a frame of its own, a margin round it.
        ox, oy = x0 - 4, y0 - 4
        size = (x1 - x0 + 8, y1 - y0 + 8)
        # Rasterising rules differ by a pixel at the edges: the mask may
        # reach one pixel beyond the outlines, and every shape's inside,
        # one pixel in from its edge, must be mask.
        shapes = Image.new("L", size, 0)
        insides = Image.new("L", size, 0)
        for points in data["shapes"]:
            shape = Image.new("L", size, 0)
            ImageDraw.Draw(shape).polygon([(x * SX - ox, y * SY - oy) for x, y in points], fill=255)
            shapes.paste(255, mask=shape)
            insides.paste(255, mask=shape.filter(ImageFilter.MinFilter(3)))
        grown = shapes.filter(ImageFilter.MaxFilter(3)).load()
        shrunk = insides.load()
        count = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                black = mask_pixels[x, y] == (0, 0, 0)
                count += black
                if black and not grown[x - ox, y - oy]:
                    fail("tooth %d%d: mask pixel %d, %d outside its outlines" % (quadrant + 1, tooth + 1, x, y))
                if shrunk[x - ox, y - oy] and not black:
                    fail("tooth %d%d: pixel %d, %d inside its outlines is not mask" % (quadrant + 1, tooth + 1, x, y))
        if count < 500:
            fail("tooth %d%d has only %d mask pixels" % (quadrant + 1, tooth + 1, count))
    print("mouth pictures: 3 pictures, 32 teeth checked")


if __name__ == "__main__":
    main()
