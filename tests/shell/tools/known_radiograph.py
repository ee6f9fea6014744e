#!/usr/bin/python3
"""The known radiograph of the end-to-end road, with Pillow.

known_radiograph.py make FILE.bmp        writes it as an 8-bit grey bitmap
known_radiograph.py check FILE TURN      the stored picture's pixels are it,
                                         turned: none, half, mirror, half+mirror
Exit codes: 0 same, 1 different (what differs on standard output), 2 usage.
"""
import sys

from PIL import Image, ImageOps

WIDTH, HEIGHT = 60, 80


def known():
    # A ramp that no turn or mirror maps onto itself, with a white bar down
    # the left side and a short one along the top.
    image = Image.new("L", (WIDTH, HEIGHT))
    pixels = image.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[x, y] = (x * 3 + y * 2) % 200
    for y in range(HEIGHT):
        for x in range(4):
            pixels[x, y] = 255
    for y in range(4):
        for x in range(20):
            pixels[x, y] = 255
    return image


def turned(image, turn):
    if "half" in turn:
        image = image.rotate(180)
    if "mirror" in turn:
        image = ImageOps.mirror(image)
    return image


def main(argv):
    if len(argv) == 3 and argv[1] == "make":
        known().save(argv[2], "BMP")
        return 0
    if len(argv) == 4 and argv[1] == "check":
        got = Image.open(argv[2])
        want = turned(known(), argv[3])
        if got.size != want.size:
            print(f"size {got.size}, expected {want.size}")
            return 1
        got = got.convert("L")
        diffs = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                 if got.getpixel((x, y)) != want.getpixel((x, y))]
        if diffs:
            x, y = diffs[0]
            print(f"{len(diffs)} pixels differ, first at {x},{y}: "
                  f"{got.getpixel((x, y))} for {want.getpixel((x, y))}")
            return 1
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
