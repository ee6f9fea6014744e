#!/usr/bin/env python3
"""Writes the camera library's picture drawings (text drawings for
tools/pixel_art.py): the settings panel's button strip, its ten classic
button faces, the mirror and flip faces of the host panel and the grip
cursor. Run it here, then pixel_art.py on each drawing."""

# 12 x 12 glyphs: '#' ink, '.' face.
GLYPHS = {
    "lamp": ["....####....", "...#....#...", "..#......#..", "..#......#..", "..#......#..", "...#....#...",
             "....#..#....", "....####....", "....####....", ".....##.....", "............", "............"],
    "clock": ["....####....", "..##....##..", ".#...#....#.", ".#...#....#.", "#....#.....#", "#....####..#",
              "#..........#", ".#........#.", ".#........#.", "..##....##..", "....####....", "............"],
    "far": ["............", "............", "#.....#.....", "##....##....", "###...###...", "####..####..",
            "####..####..", "###...###...", "##....##....", "#.....#.....", "............", "............"],
    "auto": ["............", "..##...####.", ".#..#..#....", "#....#.#....", "#....#.###..", "######.#....",
             "#....#.#....", "#....#.#....", "#....#.#....", "............", "............", "............"],
    "near": ["............", "............", ".....#.....#", "....##....##", "...###...###", "..####..####",
             "..####..####", "...###...###", "....##....##", ".....#.....#", "............", "............"],
    "mirror": ["............", ".....##.....", "...#.##.#...", "..##.##.##..", ".###.##.###.", "####.##.####",
               ".###.##.###.", "..##.##.##..", "...#.##.#...", ".....##.....", "............", "............"],
    "wb_auto": ["............", "....####....", "...#....#...", "..#......#..", "..#......#..", "..########..",
                "..#......#..", "..#......#..", "..#......#..", "............", "############", "............"],
    "wb_lamp": ["....####....", "...######...", "..########..", "..########..", "..########..", "...######...",
                "....####....", "....####....", "....#..#....", ".....##.....", "............", "............"],
    "sun": ["#....#....#.", ".#...#...#..", "...#####....", "..#######...", "#.#######.##", "..#######...",
            "..#######...", "...#####....", ".#...#...#..", "#....#....#.", "............", "............"],
    "pedal": ["............", "........###.", ".......#...#", "......#....#", ".....#....#.", "....#....#..",
              "...#....#...", "..#....#....", ".#######....", "............", "############", "............"],
}

# The strip's cells (left, right) in button order 103, 113, 111, 105, 110,
# 104, 106, 108, 109.
CELLS = [(0, 26, "lamp"), (26, 48, "clock"), (48, 79, "far"), (79, 110, "auto"), (110, 142, "near"),
         (142, 164, "mirror"), (164, 186, "wb_auto"), (186, 208, "wb_lamp"), (208, 234, "sun")]

# Classic faces 1 to 10 for buttons 103, 105, 109, 108, 113, 104, 106, 112,
# 110, 111.
CLASSIC = ["lamp", "auto", "sun", "wb_lamp", "clock", "mirror", "wb_auto", "pedal", "near", "far"]


def write(name, palette, rows, comment, hotspot=None, size=None):
    with open(name, "w", encoding="utf-8") as f:
        f.write(f"// {comment}\n")
        for ch, value in palette:
            f.write(f"palette {ch} {value}\n")
        if hotspot:
            f.write(f"hotspot {hotspot[0]} {hotspot[1]}\n")
        width, height = size or (len(rows[0]), len(rows))
        f.write(f"size {width} {height}\n")
        f.write("rows\n")
        f.write("\n".join(rows) + "\n")


def face(width, height, glyph, scale, pushed):
    """A raised (or, pushed, sunken) face with the glyph in the middle."""
    grid = [["f"] * width for _ in range(height)]
    light, dark = ("d", "w") if pushed else ("w", "d")
    for x in range(width):
        grid[0][x] = light
        grid[height - 1][x] = dark
    for y in range(height):
        grid[y][0] = light
        grid[y][width - 1] = dark
    g = GLYPHS[glyph]
    gw, gh = len(g[0]) * scale, len(g) * scale
    ox, oy = (width - gw) // 2 + (1 if pushed else 0), (height - gh) // 2 + (1 if pushed else 0)
    for y in range(gh):
        for x in range(gw):
            if g[y // scale][x // scale] == "#" and 0 <= oy + y < height and 0 <= ox + x < width:
                grid[oy + y][ox + x] = "p" if pushed else "i"
    return grid


def strip():
    height = 22
    rows = [[" "] * 234 for _ in range(2 * height)]
    for top, pushed in ((0, False), (height, True)):
        for left, right, glyph in CELLS:
            # A black gap of one column between cells stays see-through.
            cell = face(right - left - 1, height - 1, glyph, 1, pushed)
            for y, line in enumerate(cell):
                for x, ch in enumerate(line):
                    rows[top + y][left + x] = ch
    return ["".join(r).replace(" ", "k") for r in rows]


PALETTE = [("k", "000000"), ("f", "C8C8C8"), ("w", "F8F8F8"), ("d", "606060"), ("i", "202080"),
           ("p", "E0E000")]


def main():
    write("strip.txt", PALETTE, strip(),
          "settings panel strip: 9 cells, normal row above the pushed row; black is see-through")
    for n, glyph in enumerate(CLASSIC, 1):
        write(f"classic{n}.txt", PALETTE, ["".join(r) for r in face(32, 32, glyph, 2, False)],
              f"classic settings panel face {n}: {glyph}")
    arrows_lr = ["............", "............", "...#....#...", "..##....##..", ".###....###.", "############",
                 ".###....###.", "..##....##..", "...#....#...", "............", "............", "............"]
    arrows_ud = ["....##......", "...####.....", "..######....", ".....##.....", ".....##.....", ".....##.....",
                 ".....##.....", ".....##.....", "..######....", "...####.....", "....##......", "............"]
    GLYPHS["mirror_face"] = arrows_lr
    GLYPHS["flip_face"] = arrows_ud
    write("mirror.txt", PALETTE, ["".join(r) for r in face(32, 20, "mirror_face", 1, False)],
          "host panel mirror button face")
    write("flip.txt", PALETTE, ["".join(r) for r in face(32, 20, "flip_face", 1, False)],
          "host panel flip button face")
    grip = ["......#.......", ".....#o#......", "....#ooo#.....", "...##ooo##....", ".#..#ooo#..#..",
            "#####ooo#####.", "#ooooooooooo#.", "#####ooo#####.", ".#..#ooo#..#..", "...##ooo##....",
            "....#ooo#.....", ".....#o#......", "......#.......", ".............."]
    write("grip.txt", [(".", "transparent"), ("#", "000000"), ("o", "FFFFFF")], grip,
          "grip cursor shown while the capture window is dragged", hotspot=(6, 6), size=(32, 32))


if __name__ == "__main__":
    main()
