#!/usr/bin/env python3
"""Draws the workstation's splash picture (ZWSPLASH.BMP) and its program icon
(xrstation.ico) without any imaging library: a gradient, a tooth outline
and block letters. The build draws the splash beside the program; the icon
is checked in (run the script again after changing it)."""
import struct
import sys

FONT = {  # 5 x 7 block letters
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def inside_tooth(x, y, cx, top, size):
    """A molar: a rounded crown over two roots."""
    u = (x - cx) / size
    v = (y - top) / size
    if 0 <= v <= 0.55:  # crown: a rounded rectangle with a notched top
        edge = abs(u) <= 0.5 - max(0.0, 0.12 - v) * 0.9
        notch = v < 0.08 and abs(u) < 0.1
        return edge and not notch
    if 0.55 < v <= 1.2:  # two tapering roots
        t = (v - 0.55) / 0.65
        half = 0.16 * (1 - t) + 0.04
        return abs(u - 0.26 + 0.08 * t) < half or abs(u + 0.26 - 0.08 * t) < half
    return False


def draw_text(pixels, width, text, x0, y0, scale, colour):
    for i, ch in enumerate(text):
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            px = x0 + (i * 6 + gx) * scale + dx
                            py = y0 + gy * scale + dy
                            pixels[py * width + px] = colour


def splash():
    w, h = 480, 300
    px = []
    for y in range(h):
        for x in range(w):
            t = (x + y) / (w + h)
            px.append((int(20 + 20 * t), int(60 + 90 * t), int(110 + 70 * t)))
    for y in range(h):
        for x in range(w):
            if inside_tooth(x, y, 110, 60, 140):
                px[y * w + x] = (250, 250, 245)
            elif inside_tooth(x, y, 110, 54, 152):
                px[y * w + x] = (160, 200, 220)
    draw_text(px, w, "LUMORAY", 210, 110, 5, (255, 255, 255))
    draw_text(px, w, "PELVAR", 212, 170, 3, (190, 215, 235))
    rows = b""
    for y in range(h - 1, -1, -1):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in px[y * w:(y + 1) * w])
        rows += row + b"\0" * ((4 - len(row) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows


def icon():
    n = 32
    xor = b""
    mask = b""
    for y in range(n - 1, -1, -1):
        bits = 0
        for x in range(n):
            if inside_tooth(x, y, 16, 2, 24):
                xor += struct.pack("BBBB", 245, 250, 250, 255)
            elif inside_tooth(x, y, 16, 1, 26):
                xor += struct.pack("BBBB", 140, 90, 30, 255)
            else:
                xor += struct.pack("BBBB", 0, 0, 0, 0)
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 22) + image


if __name__ == "__main__":
    # make_pictures.py FOLDER [splash|icon]...: both when none is named.
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    wanted = sys.argv[2:] or ["splash", "icon"]
    if "splash" in wanted:
        open(f"{folder}/ZWSPLASH.BMP", "wb").write(splash())
    if "icon" in wanted:
        open(f"{folder}/xrstation.ico", "wb").write(icon())
