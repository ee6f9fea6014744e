"""Makes and decodes TIFF images with Pillow, for the radiograph file tests.

  pil_tool.py decode <in.tif> <out.raw> [frame]
      Writes the frame's pixels ("L" or "RGB", rows top first, not padded) to
      out.raw and prints "<mode> <width> <height>".
  pil_tool.py indices <in> <out.raw>
      Writes the first frame's bytes as stored (palette indices of "P"
      images, greys of "L" images) and prints "<mode> <width> <height>".
  pil_tool.py make <out.tif> <mode> <width> <height>
      Writes a patterned uncompressed image: mode 1, L, P or RGB.
"""
import sys

from PIL import Image


def pattern(mode, width, height):
    img = Image.new("RGB", (width, height))
    px = img.load()
    for y in range(height):
        for x in range(width):
            px[x, y] = ((x * 7 + y * 3) % 256, (x * 2 + y * 11) % 256, (x * y + 5) % 256)
    if mode == "1":
        bw = Image.new("L", (width, height))
        bw.putdata([255 if (x * x + y) % 5 < 2 else 0 for y in range(height) for x in range(width)])
        return bw.convert("1", dither=Image.NONE)
    if mode == "L":
        return img.convert("L")
    if mode == "P":
        return img.convert("P", palette=Image.ADAPTIVE, colors=200)
    return img


def main(argv):
    if argv[1] == "decode":
        img = Image.open(argv[2])
        img.seek(int(argv[4]) if len(argv) > 4 else 0)
        img.load()
        mode = "L" if img.mode in ("1", "L") else "RGB"
        img = img.convert(mode)
        with open(argv[3], "wb") as f:
            f.write(img.tobytes())
        print(mode, img.width, img.height)
        return 0
    if argv[1] == "indices":
        img = Image.open(argv[2])
        img.load()
        if img.mode not in ("P", "L"):
            return 3
        with open(argv[3], "wb") as f:
            f.write(img.tobytes())
        print(img.mode, img.width, img.height)
        return 0
    if argv[1] == "make":
        out, mode, width, height = argv[2], argv[3], int(argv[4]), int(argv[5])
        pattern(mode, width, height).save(out, "TIFF")
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
