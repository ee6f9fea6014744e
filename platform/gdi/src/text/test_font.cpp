// The built-in test font: every character one fixed cell, drawn from a
// 5 x 9 dot table of our own scaled to the cell, so text positions in tests
// follow from the cell size alone. Cell height H is the font's height (no
// internal leading); the cell width is lfWidth, else (3H + 2) / 5; the
// ascent is (8H + 5) / 10.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "font_engine.h"

namespace zw::gdi {

namespace {

// Blocks of eight glyphs: a line of character codes (hexadecimal), then
// rows 1 to 9 of each glyph side by side: rows 1-7 stand above the
// baseline, 8 and 9 below it; row 0 is left for the accents of capitals.
constexpr std::string_view kGlyphTable = R"(
20    21    22    23    24    25    26    27
..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#..
..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#..
..... ..#.. .#.#. ##### #.#.. ...#. #.#.. .#...
..... ..#.. ..... .#.#. .###. ..#.. .#... .....
..... ..#.. ..... ##### ..#.# .#... #.#.# .....
..... ..... ..... .#.#. ####. #..## #..#. .....
..... ..#.. ..... .#.#. ..#.. ...## .##.# .....
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
28    29    2A    2B    2C    2D    2E    2F
...#. .#... ..... ..... ..... ..... ..... .....
..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#
.#... ...#. #.#.# ..#.. ..... ..... ..... ...#.
.#... ...#. .###. ##### ..... ##### ..... ..#..
.#... ...#. #.#.# ..#.. ..... ..... ..... .#...
..#.. ..#.. ..#.. ..#.. ..#.. ..... .##.. #....
...#. .#... ..... ..... ..#.. ..... .##.. .....
..... ..... ..... ..... .#... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
30    31    32    33    34    35    36    37
.###. ..#.. .###. ##### ...#. ##### ..##. #####
#...# .##.. #...# ...#. ..##. #.... .#... ....#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#.
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#..
##..# ..#.. ..#.. ....# ##### ....# #...# .#...
#...# ..#.. .#... #...# ...#. #...# #...# .#...
.###. .###. ##### .###. ...#. .###. .###. .#...
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
38    39    3A    3B    3C    3D    3E    3F
.###. .###. ..... ..... ...#. ..... .#... .###.
#...# #...# .##.. .##.. ..#.. ..... ..#.. #...#
#...# #...# .##.. .##.. .#... ##### ...#. ....#
.###. .#### ..... ..... #.... ..... ....# ...#.
#...# ....# .##.. .##.. .#... ##### ...#. ..#..
#...# ...#. .##.. ..#.. ..#.. ..... ..#.. .....
.###. .##.. ..... .#... ...#. ..... .#... ..#..
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
40    41    42    43    44    45    46    47
.###. .###. ####. .###. ###.. ##### ##### .###.
#...# #...# #...# #...# #..#. #.... #.... #...#
....# #...# #...# #.... #...# #.... #.... #....
.##.# ##### ####. #.... #...# ####. ####. #.###
#.#.# #...# #...# #.... #...# #.... #.... #...#
#.#.# #...# #...# #...# #..#. #.... #.... #...#
.###. #...# ####. .###. ###.. ##### #.... .####
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
48    49    4A    4B    4C    4D    4E    4F
#...# .###. ..### #...# #.... #...# #...# .###.
#...# ..#.. ...#. #..#. #.... ##.## #...# #...#
#...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#
##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#
#...# ..#.. ...#. #.#.. #.... #...# #..## #...#
#...# ..#.. #..#. #..#. #.... #...# #...# #...#
#...# .###. .##.. #...# ##### #...# #...# .###.
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
50    51    52    53    54    55    56    57
####. .###. ####. .#### ##### #...# #...# #...#
#...# #...# #...# #.... ..#.. #...# #...# #...#
#...# #...# #...# #.... ..#.. #...# #...# #...#
####. #...# ####. .###. ..#.. #...# #...# #.#.#
#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.#
#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.#
#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#.
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
58    59    5A    5B    5C    5D    5E    5F
#...# #...# ##### .###. ..... .###. ..#.. .....
#...# #...# ....# .#... #.... ...#. .#.#. .....
.#.#. .#.#. ...#. .#... .#... ...#. #...# .....
..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....
.#.#. ..#.. .#... .#... ...#. ...#. ..... .....
#...# ..#.. #.... .#... ....# ...#. ..... .....
#...# ..#.. ##### .###. ..... .###. ..... .....
..... ..... ..... ..... ..... ..... ..... #####
..... ..... ..... ..... ..... ..... ..... .....
60    61    62    63    64    65    66    67
.#... ..... #.... ..... ....# ..... ..##. .....
..#.. ..... #.... ..... ....# ..... .#..# .....
...#. .###. #.##. .###. .##.# .###. .#... .####
..... ....# ##..# #.... #..## #...# ###.. #...#
..... .#### #...# #.... #...# ##### .#... #...#
..... #...# #...# #...# #...# #.... .#... .####
..... .#### ####. .###. .#### .###. .#... ....#
..... ..... ..... ..... ..... ..... ..... .###.
..... ..... ..... ..... ..... ..... ..... .....
68    69    6A    6B    6C    6D    6E    6F
#.... ..#.. ...#. #.... .##.. ..... ..... .....
#.... ..... ..... #.... ..#.. ..... ..... .....
#.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.
##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#
#...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#
#...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#
#...# .###. #..#. #..#. .###. #...# #...# .###.
..... ..... .##.. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
70    71    72    73    74    75    76    77
..... ..... ..... ..... .#... ..... ..... .....
..... ..... ..... ..... .#... ..... ..... .....
####. .#### #.##. .#### ###.. #...# #...# #...#
#...# #...# ##..# #.... .#... #...# #...# #...#
#...# #...# #.... .###. .#... #...# #...# #.#.#
####. .#### #.... ....# .#..# #..## .#.#. #.#.#
#.... ....# #.... ####. ..##. .##.# ..#.. .#.#.
#.... ....# ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
78    79    7A    7B    7C    7D    7E    80
..... ..... ..... ...#. ..#.. .#... ..... ..###
..... ..... ..... ..#.. ..#.. ..#.. ..... .#...
#...# #...# ##### ..#.. ..#.. ..#.. .#... ####.
.#.#. #...# ...#. .#... ..#.. ...#. #.#.# .#...
..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. ####.
.#.#. .#### .#... ..#.. ..#.. ..#.. ..... .#...
#...# ....# ##### ...#. ..#.. .#... ..... ..###
..... .###. ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
82    83    84    85    86    87    88    89
..... ...## ..... ..... ..#.. ..#.. ..#.. ##...
..... ..#.. ..... ..... ##### ##### .#.#. ##..#
..... .###. ..... ..... ..#.. ..#.. ..... ...#.
..... ..#.. ..... ..... ..#.. ..#.. ..... ..#..
..... ..#.. ..... ..... ..#.. ..#.. ..... .#...
..#.. ..#.. .#.#. ..... ..#.. ##### ..... #.#.#
..#.. ##... .#.#. #.#.# ..#.. ..#.. ..... ..#.#
.#... ..... #.#.. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
8B    8C    91    92    93    94    95    96
..... .#### ..#.. ..#.. .#.#. .#.#. ..... .....
...#. #.#.. .#... ..#.. #.#.. .#.#. ..... .....
..#.. #.#.. .#... .#... #.#.. #.#.. .###. .....
.#... #.### ..... ..... ..... ..... .###. .###.
..#.. #.#.. ..... ..... ..... ..... .###. .....
...#. #.#.. ..... ..... ..... ..... ..... .....
..... .#### ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
97    98    99    9B    9C    9F    A1    A2
..... ..... ###.# ..... ..... .#.#. ..#.. ..#..
..... .#..# .#.## .#... ..... ..... ..... .###.
..... #.##. .#.#. ..#.. ##.#. #...# ..#.. #.#..
##### ..... ..... ...#. #.#.# .#.#. ..#.. #.#..
..... ..... ..... ..#.. #.### ..#.. ..#.. #.#..
..... ..... ..... .#... #.#.. ..#.. ..#.. .###.
..... ..... ..... ..... ##.## ..#.. ..#.. ..#..
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
A3    A4    A5    A6    A7    A8    A9    AA
..##. ..... #...# ..#.. .#### .#.#. .###. .###.
.#..# #...# .#.#. ..#.. #.... ..... #...# ...#.
.#... .###. ##### ..#.. .###. ..... #.#.# .###.
###.. .#.#. ..#.. ..... #...# ..... ##..# .#.#.
.#... .###. ##### ..#.. .###. ..... #.#.# .###.
.#..# #...# ..#.. ..#.. ....# ..... #...# .....
#.##. ..... ..#.. ..#.. ####. ..... .###. .....
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
AB    AC    AD    AE    AF    B0    B1    B2
..... ..... ..... .###. ##### .##.. ..#.. .##..
..#.# ..... ..... #...# ..... #..#. ..#.. ...#.
.#.#. ##### ..... ###.# ..... #..#. ##### ..#..
#.#.. ....# .###. ##.## ..... .##.. ..#.. .###.
.#.#. ....# ..... ##.## ..... ..... ..#.. .....
..#.# ..... ..... #...# ..... ..... ..... .....
..... ..... ..... .###. ..... ..... ##### .....
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
B3    B4    B5    B6    B7    B8    B9    BA
.##.. ...#. ..... .#### ..... ..... ..#.. .###.
..##. ..#.. ..... ###.# ..... ..... .##.. .#.#.
...#. ..... #...# ###.# ..... ..... ..#.. .###.
.##.. ..... #...# .##.# ..#.. ..... .###. .....
..... ..... #...# ..#.# ..... ..... ..... .###.
..... ..... ##.## ..#.# ..... ..... ..... .....
..... ..... #.#.# ..#.# ..... ..#.. ..... .....
..... ..... #.... ..... ..... .##.. ..... .....
..... ..... ..... ..... ..... ..... ..... .....
BB    BC    BD    BE    BF    C6    D0    D7
..... #...# #...# ##..# ..#.. .#### ###.. .....
#.#.. #..#. #..#. .#.#. ..... #.#.. #..#. #...#
.#.#. #.#.. #.#.. ##... ..#.. #.#.. #...# .#.#.
..#.# .#.#. .#.## .#.#. .#... ##### ###.# ..#..
.#.#. #.##. #...# #.##. #.... #.#.. #...# .#.#.
#.#.. .#### ...#. .#### #...# #.#.. #..#. #...#
..... ...#. ..### ...#. .###. #.### ###.. .....
..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .....
D8    DE    DF    E6    F0    F7    F8    FE
.#### #.... .##.. ..... .#.#. ..... ..... .....
#..## ####. #..#. ..... ..#.. ..#.. ..... #....
#.#.# #...# #..#. ##.#. .#.#. ..... .###. ####.
#.#.# #...# #.#.. ..#.# ....# ##### #..## #...#
#.#.# ####. #..#. ##### .#### ..... #.#.# #...#
##..# #.... #..#. #.#.. #...# ..#.. ##..# ####.
####. #.... #.#.. ##.## .###. ..... .###. #....
..... ..... ..... ..... ..... ..... ..... #....
..... ..... ..... ..... ..... ..... ..... .....
)";

// The accents that add_mark can draw over or under a base letter. A new value needs a case of its
// own there: without one both row patterns stay zero and the letter comes out bare.
enum class Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla, Caron };

// A character made from another one: the glyph of base with mark drawn into it, stored under code.
// The base has to be a character the dot table defines, because the table constructor copies its
// cell before adding the mark.
struct Accented {
    unsigned char code;
    char base;
    Mark mark;
};

// No base here is itself an accented code, so the entries can stand in any order. An entry whose
// code also appears in the dot table would replace that glyph, since this list is applied second.
// For example 0xE9 takes the cell of 'e' and gets the acute in rows 1 and 2.
constexpr Accented kAccented[] = {
    {0x8A, 'S', Mark::Caron},
    {0x8E, 'Z', Mark::Caron},
    {0x9A, 's', Mark::Caron},
    {0x9E, 'z', Mark::Caron},
    {0xC0, 'A', Mark::Grave},
    {0xC1, 'A', Mark::Acute},
    {0xC2, 'A', Mark::Circumflex},
    {0xC3, 'A', Mark::Tilde},
    {0xC4, 'A', Mark::Diaeresis},
    {0xC5, 'A', Mark::Ring},
    {0xC7, 'C', Mark::Cedilla},
    {0xC8, 'E', Mark::Grave},
    {0xC9, 'E', Mark::Acute},
    {0xCA, 'E', Mark::Circumflex},
    {0xCB, 'E', Mark::Diaeresis},
    {0xCC, 'I', Mark::Grave},
    {0xCD, 'I', Mark::Acute},
    {0xCE, 'I', Mark::Circumflex},
    {0xCF, 'I', Mark::Diaeresis},
    {0xD1, 'N', Mark::Tilde},
    {0xD2, 'O', Mark::Grave},
    {0xD3, 'O', Mark::Acute},
    {0xD4, 'O', Mark::Circumflex},
    {0xD5, 'O', Mark::Tilde},
    {0xD6, 'O', Mark::Diaeresis},
    {0xD9, 'U', Mark::Grave},
    {0xDA, 'U', Mark::Acute},
    {0xDB, 'U', Mark::Circumflex},
    {0xDC, 'U', Mark::Diaeresis},
    {0xDD, 'Y', Mark::Acute},
    {0xE0, 'a', Mark::Grave},
    {0xE1, 'a', Mark::Acute},
    {0xE2, 'a', Mark::Circumflex},
    {0xE3, 'a', Mark::Tilde},
    {0xE4, 'a', Mark::Diaeresis},
    {0xE5, 'a', Mark::Ring},
    {0xE7, 'c', Mark::Cedilla},
    {0xE8, 'e', Mark::Grave},
    {0xE9, 'e', Mark::Acute},
    {0xEA, 'e', Mark::Circumflex},
    {0xEB, 'e', Mark::Diaeresis},
    {0xEC, 'i', Mark::Grave},
    {0xED, 'i', Mark::Acute},
    {0xEE, 'i', Mark::Circumflex},
    {0xEF, 'i', Mark::Diaeresis},
    {0xF1, 'n', Mark::Tilde},
    {0xF2, 'o', Mark::Grave},
    {0xF3, 'o', Mark::Acute},
    {0xF4, 'o', Mark::Circumflex},
    {0xF5, 'o', Mark::Tilde},
    {0xF6, 'o', Mark::Diaeresis},
    {0xF9, 'u', Mark::Grave},
    {0xFA, 'u', Mark::Acute},
    {0xFB, 'u', Mark::Circumflex},
    {0xFC, 'u', Mark::Diaeresis},
    {0xFD, 'y', Mark::Acute},
    {0xFF, 'y', Mark::Diaeresis},
};

// Dots across one glyph. Rendering divides the cell width by one more than this, which leaves a
// blank sixth column between neighbouring characters.
constexpr int kColumns = 5;
// The nine rows written in the dot table plus row 0 on top. Rows 0 to 7 lie above the baseline,
// which is eight tenths of the cell and agrees with the ascent the font reports.
constexpr int kRows = 10;

using Cell = std::array<std::uint8_t, kRows>;  // bit 4 = column 0

// The decoded glyphs, indexed by character code. Once the constructor has run, all 256 cells hold
// something to draw (a glyph, the box or a deliberate blank), so rendering can index by code
// without a check.
struct Table {
    std::array<Cell, 256> cells{};
    std::array<bool, 256> present{};

    // Decodes the dot table, then derives the accented letters, then fills what is left. The
    // accents have to follow the dots because they copy finished base cells, and the boxes rely on
    // the present flags set by both earlier steps.
    Table() {
        std::size_t pos = 0;
        std::vector<std::string_view> lines;
        // Splits the text into lines and drops the empty ones. The raw string opens with a line
        // break, so its first line is empty; keeping it would shift the groups of ten below by one
        // and headers would be read as dots.
        while (pos < kGlyphTable.size()) {
            std::size_t end = kGlyphTable.find('\n', pos);
            // A last line without a line break still counts: it runs to the end of the text, and
            // the step past it then ends the loop.
            if (end == std::string_view::npos) end = kGlyphTable.size();
            std::string_view line = kGlyphTable.substr(pos, end - pos);
            if (!line.empty()) lines.push_back(line);
            pos = end + 1;
        }
        // A block is ten lines, one header and nine dot rows. The bound i + 9 asks for a whole
        // block, so an incomplete one at the end is ignored instead of being read past the last
        // line.
        for (std::size_t i = 0; i + 9 < lines.size(); i += 10) {
            std::string_view header = lines[i];
            std::vector<int> codes;
            // Codes stand six characters apart, two digits and four spaces, which matches the
            // width of a glyph column below them (five dots and a space). Header position k
            // therefore belongs to glyph k / 6.
            for (std::size_t k = 0; k + 1 < header.size(); k += 6) {
                // Takes upper case digits: 'B' gives 11, so "8B" becomes 8 * 16 + 11 = 139, while
                // a lower case 'a' would come out as 42 and lead to a wrong code.
                auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
                codes.push_back(hex(header[k]) * 16 + hex(header[k + 1]));
            }
            // Glyph g starts at character g * 6 of each row. The rows are indexed without a length
            // check, so in a new block each row must reach the fifth dot of the last glyph named
            // in the header; eight glyphs need 47 characters.
            for (std::size_t g = 0; g < codes.size(); ++g) {
                Cell cell{};
                for (int r = 0; r < 9; ++r) {
                    std::string_view row = lines[i + 1 + static_cast<std::size_t>(r)];
                    std::uint8_t bits = 0;
                    // The leftmost dot goes to bit 4 and the rightmost to bit 0, so ".###."
                    // becomes 0x08 + 0x04 + 0x02 = 0x0E.
                    for (int c = 0; c < kColumns; ++c)
                        if (row[g * 6 + static_cast<std::size_t>(c)] == '#') bits |= static_cast<std::uint8_t>(0x10 >> c);
                    // Shifted down by one: the first row of the table lands in cell row 1, and row
                    // 0 stays clear for the marks of capitals.
                    cell[static_cast<std::size_t>(r + 1)] = bits;
                }
                cells[static_cast<std::size_t>(codes[g])] = cell;
                present[static_cast<std::size_t>(codes[g])] = true;
            }
        }
        for (const Accented& a : kAccented) {
            // A copy, so the plain letter stays as it was and can serve as the base of further
            // entries.
            Cell cell = cells[static_cast<unsigned char>(a.base)];
            bool lower = a.base >= 'a' && a.base <= 'z';
            if (a.base == 'i') cell[1] = 0;  // the accent replaces the dot
            add_mark(cell, a.mark, lower);
            cells[a.code] = cell;
            present[a.code] = true;
        }
        // Undefined codes and control characters: a hollow box.
        Cell box{};
        // The box spans rows 1 to 7, the height of a capital standing on the baseline: full rows
        // at top and bottom (0x1F), and just the two outer dots (0x11) between them.
        box[1] = 0x1F;
        for (int r = 2; r <= 6; ++r) box[static_cast<std::size_t>(r)] = 0x11;
        box[7] = 0x1F;
        // Walks all codes and leaves alone those flagged by the dot table or the accent list.
        for (std::size_t c = 0; c < 256; ++c)
            if (!present[c]) cells[c] = box;
        // This code is in neither table, so the loop above has just given it a box; clearing it
        // has to come afterwards.
        cells[0xA0] = Cell{};  // no-break space
    }

    // Adds a mark by setting dots on top of those already in the cell, so nothing of the letter is
    // erased. In the patterns, a is the upper row and b the lower one, with bit 4 at the left as
    // in the cells.
    static void add_mark(Cell& cell, Mark mark, bool lower) {
        // Lowercase marks take rows 1 and 2, capital ones row 0.
        std::uint8_t a = 0, b = 0;
        switch (mark) {
        // Read as dots, this is ".#..." above "..#..", a stroke falling to the right; the acute
        // below mirrors it.
        case Mark::Grave: a = 0x08; b = 0x04; break;
        case Mark::Acute: a = 0x02; b = 0x04; break;
        case Mark::Circumflex: a = 0x04; b = 0x0A; break;
        // The two rows are ".##.#" and "#.##.". On a capital they merge into 0x0D | 0x16 = 0x1F, a
        // full bar.
        case Mark::Tilde: a = 0x0D; b = 0x16; break;
        // One row of two dots is enough, so the upper pattern stays empty and a lowercase letter
        // gets its dots in row 2, nearest to its body.
        case Mark::Diaeresis: a = 0x00; b = 0x0A; break;
        case Mark::Ring: a = 0x04; b = 0x0A; break;
        case Mark::Caron: a = 0x0A; b = 0x04; break;
        // Hangs below the baseline in rows 8 and 9, the same way for capitals and lowercase, and
        // returns early because the rows above the letter are not touched.
        case Mark::Cedilla:
            cell[8] |= 0x04;
            cell[9] |= 0x0C;
            return;
        }
        // The lowercase bases in the accent list have their bodies start at row 3, and the dot of
        // the 'i' is cleared beforehand, so rows 1 and 2 are free and the mark cannot run into the
        // letter.
        if (lower) {
            cell[1] |= a;
            cell[2] |= b;
        } else {
            // Capitals fill rows 1 to 7, which leaves a single row, so both patterns are merged
            // into it: an acute becomes 0x02 | 0x04 = 0x06, or "..##.".
            cell[0] |= static_cast<std::uint8_t>(a | b);
        }
    }
};

// The table is built on the first call and shared by all test fonts from then on. The language
// makes the initialisation of a local static happen once even when threads race for it, and the
// result is constant afterwards.
const Table& table() {
    static const Table t;
    return t;
}

// The constructor settles all sizes and metrics from the request, and render then scales a table
// cell to those sizes. Height and width arrive in device pixels, already converted from logical
// units by dc_font.
class TestFont : public RealizedFont {
public:
    // Worked through for a height of 16 and no width: width (48 + 2) / 5 = 10, ascent (128 + 5) /
    // 10 = 13, descent 3, underline one row below the baseline, strike-out five rows above it,
    // both one pixel thick.
    TestFont(const LOGFONTA& lf, int height, int width, const std::string& face) : lf_(lf) {
        // A negative height asks for a character height and a positive one for a cell height. With
        // no internal leading the two are equal, so the sign can be dropped; zero means no
        // preference and becomes 16.
        int h = height < 0 ? -height : height;
        if (h == 0) h = 16;
        h_ = h;
        w_ = width > 0 ? width : std::max(1, (3 * h + 2) / 5);
        ascent_ = (8 * h + 5) / 10;
        face_ = face;
        underline_ = lf.lfUnderline != 0;
        strike_out_ = lf.lfStrikeOut != 0;
        // Both rows are offsets from the baseline, positive downwards: the underline sits halfway
        // into the descent, and the strike-out is negative because it runs two fifths of the
        // ascent above the baseline.
        underline_row_ = (h - ascent_) / 2;
        strike_row_ = -(ascent_ * 2 / 5);
        // One pixel for heights up to 31, two from 32 on, and never zero, which would make the
        // lines vanish at small sizes.
        line_thickness_ = std::max(1, h / 16);
        TEXTMETRICA& m = metrics_;
        m.tmHeight = h;
        m.tmAscent = ascent_;
        m.tmDescent = h - ascent_;
        m.tmInternalLeading = 0;
        m.tmExternalLeading = 0;
        m.tmAveCharWidth = w_;
        m.tmMaxCharWidth = w_;
        set_style_metrics(lf);
        // Keeps the family from the upper four bits and drops the pitch that was asked for.
        // TMPF_FIXED_PITCH is left out on purpose: in Windows that bit, when set, means variable
        // pitch, so clear is right for equal cells.
        m.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR);
        // DEFAULT_CHARSET is a request rather than a real character set, so it is reported as
        // ANSI. Other values are echoed, though the glyphs stay the same.
        m.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    }

protected:
    // Samples the dot cell once for each pixel. A cell of 12 by 20 pixels turns each dot into a
    // square of 2 by 2; sizes that don't divide evenly give dots of unequal width, but the result
    // is the same on every run.
    Glyph render(unsigned char c) override {
        const Cell& cell = table().cells[c];
        Glyph g;
        g.width = w_;
        g.height = h_;
        g.left = 0;
        // The distance from the baseline up to the first bitmap row; draw_glyphs subtracts it from
        // the baseline to place the bitmap.
        g.top = ascent_;
        g.advance = w_;
        // One byte per pixel, row after row, cleared first because the loops below write nothing
        // but ink.
        g.bits.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
        for (int py = 0; py < h_; ++py) {
            // Since py stays below h_, the result is at most 9. Below a height of 10 some dot rows
            // are skipped.
            int ty = py * kRows / h_;
            for (int px = 0; px < w_; ++px) {
                // Column 5 is the gap to the next character. At a width of 10, pixel 8 gives 48 /
                // 10 = 4, the last dot column, and pixel 9 gives 54 / 10 = 5, which stays blank.
                int tx = px * (kColumns + 1) / w_;
                if (tx < kColumns && (cell[static_cast<std::size_t>(ty)] & (0x10 >> tx)))
                    g.bits[static_cast<std::size_t>(py * w_ + px)] = 1;
            }
        }
        // Both styles work on the scaled bitmap rather than on the dots, and the slant comes
        // second, so it shifts strokes that are already thickened.
        if (lf_.lfWeight >= FW_SEMIBOLD) embolden(g);
        if (lf_.lfItalic) slant(g, ascent_);
        return g;
    }

private:
    // Kept because render runs after construction and still needs the weight and the italic flag.
    LOGFONTA lf_;
    // The same values the constructor computes for a height of 16; it overwrites all three.
    int h_ = 16, w_ = 10, ascent_ = 13;
};

}  // namespace

// The caller may pass a height of either sign or zero, and a width of zero for the natural one;
// the constructor resolves these cases.
std::shared_ptr<RealizedFont> make_test_font(const LOGFONTA& font, int height, int width, const std::string& face) {
    return std::make_shared<TestFont>(font, height, width, face);
}

}  // namespace zw::gdi
