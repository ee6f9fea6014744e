"""Makes and reads the images of the patient photo tests with Pillow.

  photo_tool.py make <out> <FORMAT> <width> <height> <mode>
      A patterned image of that mode (RGB, L or P) saved as BMP, TIFF, JPEG,
      GIF or PCX.
  photo_tool.py info <file>
      Prints "<width> <height> <mode> <colours> <data offset>": the colour
      table's entries and the pixels' offset as the ".BMP" headers give them
      (0 and 0 for other files).
"""
import struct
import sys

from PIL import Image


def pattern(mode, width, height):
    img = Image.new("RGB", (width, height))
    img.putdata([((x * 7 + y * 3) % 256, (x * 2 + y * 11) % 256, (x + y * 5) % 256)
                 for y in range(height) for x in range(width)])
    if mode == "L":
        return img.convert("L")
    if mode == "P":
        return img.convert("P", palette=Image.ADAPTIVE, colors=16)
    return img


def main(argv):
    if argv[1] == "make":
        pattern(argv[6], int(argv[4]), int(argv[5])).save(argv[2], argv[3])
        return
    path = argv[2]
    img = Image.open(path)
    with open(path, "rb") as f:
        head = f.read(54)
    colours = offset = 0
    if head[:2] == b"BM":
        offset = struct.unpack("<I", head[10:14])[0]
        bits, used = struct.unpack("<H", head[28:30])[0], struct.unpack("<I", head[46:50])[0]
        colours = used or (1 << bits if bits <= 8 else 0)
    print(img.width, img.height, img.mode, colours, offset)


if __name__ == "__main__":
    main(sys.argv)
