"""Times Pillow on the operations of dibkit_bench, on images already loaded.

Arguments: one or more groups of four: name width height raw-file (8-bit
grey pixels, rows one after another). Prints one line per operation and
image: "<image>/<operation>\t<seconds per call>".
"""
import sys
import timeit

from PIL import Image, ImageFilter, ImageOps


def operations(width, height):
    return {
        "quarter_turn": lambda im: im.transpose(Image.Transpose.ROTATE_90),
        "mirror": lambda im: im.transpose(Image.Transpose.FLIP_LEFT_RIGHT),
        "bicubic_1024x768": lambda im: im.resize((1024, 768), Image.Resampling.BICUBIC),
        "bicubic_2x": lambda im: im.resize((2 * width, 2 * height), Image.Resampling.BICUBIC),
        "sinc_25pct": lambda im: im.resize((width // 4, height // 4), Image.Resampling.LANCZOS),
        "unsharp": lambda im: im.filter(ImageFilter.UnsharpMask(radius=6, percent=133, threshold=0)),
        "box_blur": lambda im: im.filter(ImageFilter.BoxBlur(3)),
        "equalise": lambda im: ImageOps.equalize(im),
    }


def seconds_per_call(function, image):
    timer = timeit.Timer(lambda: function(image))
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number


def main(args):
    if len(args) % 4 != 0 or not args:
        print("usage: pillow_timings.py (name width height raw-file)...", file=sys.stderr)
        return 2
    for i in range(0, len(args), 4):
        name, width, height, path = args[i], int(args[i + 1]), int(args[i + 2]), args[i + 3]
        with open(path, "rb") as f:
            image = Image.frombytes("L", (width, height), f.read())
        image.load()
        for operation, function in operations(width, height).items():
            print(f"{name}/{operation}\t{seconds_per_call(function, image):.9f}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
