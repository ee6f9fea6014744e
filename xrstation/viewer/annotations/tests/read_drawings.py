#!/usr/bin/env python3
"""Prints the drawings stored in a radiograph TIFF, read straight from the file.

The first directory's FreeOffsets (288) and FreeByteCounts (289) entries give
the drawings block: "ZWFREEDRAW" and six zero bytes, a u16 object count, then
the objects, each starting with its own u32 size (all little-endian). One line
per object: type, pen width, colour (RGB), data count, then the data.
"""
import struct
import sys

SIGNATURE = b"ZWFREEDRAW" + bytes(6)


def drawings_block(data):
    if data[:4] != b"II*\0":
        sys.exit("not a little-endian TIFF")
    (ifd,) = struct.unpack_from("<I", data, 4)
    (entries,) = struct.unpack_from("<H", data, ifd)
    values = {}
    for i in range(entries):
        tag, _type, count, value = struct.unpack_from("<HHII", data, ifd + 2 + 12 * i)
        if count == 1:
            values[tag] = value
    if 288 not in values or 289 not in values:
        sys.exit("no drawings block")
    return data[values[288]:values[288] + values[289]]


def describe(obj):
    size, kind, pen, colour, _extra, count = struct.unpack_from("<IHHIIH", obj, 0)
    red, green, blue = colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF
    words = obj[18:]
    if kind == 0:  # stroke: count words of x, y; bit 15 is the viewer's flag
        n = (count & 0x7FFF) // 2
        xy = struct.unpack_from("<%dH" % (2 * n), words)
        data = " ".join("%d,%d" % xy[i:i + 2] for i in range(0, len(xy), 2))
        count &= 0x7FFF
    elif kind == 3:  # text: top-left corner, then the characters and a zero
        x, y = struct.unpack_from("<2H", words)
        text = words[4:].split(b"\0", 1)[0].decode("cp1252")
        data = "%d,%d %r" % (x, y, text)
    elif kind in (2, 4, 5):  # two corners
        data = "%d,%d %d,%d" % struct.unpack_from("<4H", words)
    elif kind == 6:  # glyph code, top-left corner, extent
        data = "%d %d,%d %dx%d" % struct.unpack_from("<5H", words)
    else:
        data = "%d bytes" % (size - 18)
    return "%d %d #%02x%02x%02x %d %s" % (kind, pen, red, green, blue, count, data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: read_drawings.py RADIOGRAPH.TIF")
    with open(sys.argv[1], "rb") as f:
        block = drawings_block(f.read())
    if block[:16] != SIGNATURE:
        sys.exit("bad drawings signature")
    (n,) = struct.unpack_from("<H", block, 16)
    at = 18
    for _ in range(n):
        (size,) = struct.unpack_from("<I", block, at)
        if size < 18 or at + size > len(block):
            sys.exit("object at %d does not fit its block" % at)
        print(describe(block[at:at + size]))
        at += size


if __name__ == "__main__":
    main()
