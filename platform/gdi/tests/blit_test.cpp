// Blits and brushes: the ternary raster operations, the colour and
// monochrome conversion rules, stretching, and pattern and hatch brushes.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_support.h"

using namespace gdi_test;

namespace {

// The green bytes A5, 0F and 69 alone bring together all eight combinations of destination, source
// and pattern bits, so one wrong entry in an operation's truth table changes the result.
constexpr COLORREF kD = RGB(0x3C, 0xA5, 0x0F);  // destination
constexpr COLORREF kS = RGB(0x55, 0x0F, 0xF0);  // source
constexpr COLORREF kP = RGB(0xC3, 0x69, 0x33);  // pattern (brush)

}  // namespace

TEST(Blits, RasterOperationsFollowTheirBooleanDefinitions) {
    struct Case {
        DWORD rop;
        const char* name;
        // Works on whole DWORDs, so an inverting operation also sets the top byte, which the
        // comparison masks off.
        std::function<DWORD(DWORD, DWORD, DWORD)> f;  // (P, S, D)
    };
    const Case cases[] = {
        {SRCCOPY, "SRCCOPY", [](DWORD, DWORD s, DWORD) { return s; }},
        {SRCPAINT, "SRCPAINT", [](DWORD, DWORD s, DWORD d) { return s | d; }},
        {SRCAND, "SRCAND", [](DWORD, DWORD s, DWORD d) { return s & d; }},
        {SRCINVERT, "SRCINVERT", [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
        {SRCERASE, "SRCERASE", [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
        {NOTSRCCOPY, "NOTSRCCOPY", [](DWORD, DWORD s, DWORD) { return ~s; }},
        {NOTSRCERASE, "NOTSRCERASE", [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
        {MERGECOPY, "MERGECOPY", [](DWORD p, DWORD s, DWORD) { return p & s; }},
        {MERGEPAINT, "MERGEPAINT", [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
        {PATCOPY, "PATCOPY", [](DWORD p, DWORD, DWORD) { return p; }},
        {PATPAINT, "PATPAINT", [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
        {PATINVERT, "PATINVERT", [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
        {DSTINVERT, "DSTINVERT", [](DWORD, DWORD, DWORD d) { return ~d; }},
        {BLACKNESS, "BLACKNESS", [](DWORD, DWORD, DWORD) { return 0u; }},
        {WHITENESS, "WHITENESS", [](DWORD, DWORD, DWORD) { return ~0u; }},
        // Codes without a name go through the generic truth-table path.
        {0x00960169, "PSDxx", [](DWORD p, DWORD s, DWORD d) { return p ^ s ^ d; }},
        {0x00B8074A, "PSDPxax", [](DWORD p, DWORD s, DWORD d) { return ((p ^ d) & s) ^ p; }},
        {0x00E20746, "DSPDxax", [](DWORD p, DWORD s, DWORD d) { return ((p ^ d) & s) ^ d; }},
        {0x00D20786, "PDSnax", [](DWORD p, DWORD s, DWORD d) { return p ^ (d & ~s); }},
    };
    for (const Case& c : cases) {
        // Fresh bitmaps for each code, because the blit overwrites the destination.
        MemoryDc dst(3, 1), src(3, 1);
        dst.fill(kD);
        src.fill(kS);
        HBRUSH brush = CreateSolidBrush(kP);
        SelectObject(dst, brush);
        ASSERT_TRUE(BitBlt(dst, 0, 0, 3, 1, src, 0, 0, c.rop)) << c.name;
        // The brush has to leave the DC first, since a selected object is not deleted.
        SelectObject(dst, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
        // For SRCINVERT the red byte is 55 ^ 3C = 69, green 0F ^ A5 = AA and blue F0 ^ 0F = FF.
        EXPECT_EQ(dst.at(1, 0), c.f(kP, kS, kD) & 0xFFFFFF) << c.name;
    }
    // PatBlt takes the codes that use no source, and refuses the others.
    MemoryDc m(2, 1);
    m.fill(kD);
    EXPECT_TRUE(PatBlt(m, 0, 0, 2, 1, DSTINVERT));
    EXPECT_EQ(m.at(0, 0), ~kD & 0xFFFFFF);
    // SRCCOPY needs a source, which PatBlt has no parameter for.
    EXPECT_FALSE(PatBlt(m, 0, 0, 2, 1, SRCCOPY));
}

TEST(Blits, ColourToMonochromeUsesTheSourceBackgroundColour) {
    reset_graphics();
    MemoryDc colour(4, 1), mono(4, 1, 1);
    SetPixel(colour, 0, 0, RGB(255, 0, 255));
    SetPixel(colour, 1, 0, RGB(0, 0, 0));
    SetPixel(colour, 2, 0, RGB(255, 255, 255));
    // One step away from the background colour in red: the match has to be exact, so this pixel
    // must come out black.
    SetPixel(colour, 3, 0, RGB(254, 0, 255));
    // Set on the source DC; the monochrome destination's own colours play no part in this
    // direction.
    SetBkColor(colour, RGB(255, 0, 255));
    BitBlt(mono, 0, 0, 4, 1, colour, 0, 0, SRCCOPY);
    // 1 (white) exactly where the source has its background colour.
    EXPECT_EQ(mono.picture(ink()), std::vector<std::string>{".###"});
}

TEST(Blits, MonochromeToColourUsesTheDestinationTextAndBackground) {
    MemoryDc mono(2, 1, 1), colour(2, 1);
    SetPixel(mono, 0, 0, RGB(0, 0, 0));
    SetPixel(mono, 1, 0, RGB(255, 255, 255));
    // In this direction the colours come from the destination: 0 bits take its text colour and 1
    // bits its background colour.
    SetTextColor(colour, RGB(10, 20, 30));
    SetBkColor(colour, RGB(40, 50, 60));
    BitBlt(colour, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.at(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(colour.at(1, 0), RGB(40, 50, 60));
}

TEST(Blits, MaskMethodDrawsABitmapTransparently) {
    // The control library's recipe: a mask from the bitmap against its
    // transparent colour, the background ANDed with the mask, the bitmap
    // ANDed with the inverse mask, both ORed together.
    const COLORREF key = RGB(255, 0, 255), ink_colour = RGB(0, 0, 200), ground = RGB(0, 160, 0);
    // The destination is one pixel wider on both sides, which shows that the copy at x = 1 leaves
    // its neighbours alone.
    MemoryDc picture(4, 1), mask(4, 1, 1), inverse(4, 1, 1), work(4, 1), dest(6, 1);
    SetPixel(picture, 0, 0, key);
    SetPixel(picture, 1, 0, ink_colour);
    SetPixel(picture, 2, 0, ink_colour);
    SetPixel(picture, 3, 0, key);
    dest.fill(ground);
    // Must be set before the mask is made, because the blit compares against it. The mask becomes
    // 1001, with 1 where the picture is transparent.
    SetBkColor(picture, key);
    BitBlt(mask, 0, 0, 4, 1, picture, 0, 0, SRCCOPY);
    // Inverted to 0110, with 1 where the picture has ink.
    BitBlt(inverse, 0, 0, 4, 1, mask, 0, 0, NOTSRCCOPY);
    // Work starts as a copy of the background, so the result is put together away from the
    // destination and drawn there in one blit.
    BitBlt(work, 0, 0, 4, 1, dest, 1, 0, SRCCOPY);
    // AND with a monochrome mask: its 1 bits become white (keep), 0 black.
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    // Leaves ground, black, black, ground: holes where the ink will go.
    BitBlt(work, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    SetTextColor(picture, RGB(0, 0, 0));
    // The background colour is still the key from the mask step. Left so, the 1 bits would expand
    // to the key instead of white, and the AND would alter the ink.
    SetBkColor(picture, RGB(255, 255, 255));
    // Leaves black, ink, ink, black.
    BitBlt(picture, 0, 0, 4, 1, inverse, 0, 0, SRCAND);
    // One side is black at every pixel, so OR puts the two together without mixing colours.
    BitBlt(work, 0, 0, 4, 1, picture, 0, 0, SRCPAINT);
    BitBlt(dest, 1, 0, 4, 1, work, 0, 0, SRCCOPY);
    std::map<COLORREF, char> legend{{ground, 'g'}, {ink_colour, 'b'}};
    EXPECT_EQ(dest.picture(legend), std::vector<std::string>{"ggbbgg"});
}

TEST(Blits, StretchingZoomsMirrorsAndShrinks) {
    MemoryDc src(3, 2);
    // Two black pixels in opposite corners, so that a mirrored or shifted result cannot look like
    // the right one.
    SetPixel(src, 0, 0, RGB(0, 0, 0));
    SetPixel(src, 2, 1, RGB(0, 0, 0));
    MemoryDc zoom(6, 4);
    // Twice the size in both directions: each source pixel becomes a 2 x 2 block.
    StretchBlt(zoom, 0, 0, 6, 4, src, 0, 0, 3, 2, SRCCOPY);
    EXPECT_EQ(zoom.picture(ink()), (std::vector<std::string>{"##....", "##....", "....##", "....##"}));
    // A negative width mirrors: the idiom x = right - 1 fills [0, 3).
    MemoryDc mirror(3, 2);
    // Starting at 2 with width -3 covers columns 2, 1 and 0, and source column 0 lands on column
    // 2.
    StretchBlt(mirror, 2, 0, -3, 2, src, 0, 0, 3, 2, SRCCOPY);
    EXPECT_EQ(mirror.picture(ink()), (std::vector<std::string>{"..#", "#.."}));

    // Shrinking a one-pixel black line by half: AND keeps black on white,
    // deleting the eliminated lines may lose it.
    MemoryDc lines(8, 8);
    // At half size, source rows 2 and 3 merge into row 1; only row 3 is black.
    PatBlt(lines, 0, 3, 8, 1, BLACKNESS);
    MemoryDc small(4, 4);
    SetStretchBltMode(small, BLACKONWHITE);
    StretchBlt(small, 0, 0, 4, 4, lines, 0, 0, 8, 8, SRCCOPY);
    EXPECT_EQ(small.picture(ink())[1], "####");
    // One row of each pair is dropped instead of combined. Here the white row 2 stays, so the line
    // disappears.
    SetStretchBltMode(small, COLORONCOLOR);
    small.fill(RGB(255, 255, 255));
    StretchBlt(small, 0, 0, 4, 4, lines, 0, 0, 8, 8, SRCCOPY);
    EXPECT_EQ(small.picture(ink())[1], "....");
    // HALFTONE averages the colours it merges.
    SetStretchBltMode(small, HALFTONE);
    StretchBlt(small, 0, 0, 4, 4, lines, 0, 0, 8, 8, SRCCOPY);
    // Two white and two black pixels average 510 / 4 = 127.5, rounded up to 128.
    EXPECT_EQ(small.at(0, 1), RGB(128, 128, 128));
}

TEST(Blits, TransparentBltLeavesTheKeyColourOut) {
    MemoryDc src(2, 1), dst(4, 2);
    SetPixel(src, 0, 0, RGB(255, 0, 255));
    SetPixel(src, 1, 0, RGB(0, 0, 200));
    dst.fill(RGB(0, 160, 0));
    // The key is compared with the source's colours, and the single row is stretched to 4 x 2. The
    // left half stays green because its source pixel is the key.
    EXPECT_TRUE(TransparentBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, RGB(255, 0, 255)));
    std::map<COLORREF, char> legend{{RGB(0, 160, 0), 'g'}, {RGB(0, 0, 200), 'b'}};
    EXPECT_EQ(dst.picture(legend), (std::vector<std::string>{"ggbb", "ggbb"}));
}

TEST(Blits, OverlappingCopiesWithinOneBitmapReadTheOriginal) {
    MemoryDc m(8, 1);
    for (int x = 0; x < 8; ++x) SetPixel(m, x, 0, RGB(x * 10, 0, 0));
    // Source columns 0 to 5 overlap destination columns 2 to 7. Copying in place from left to
    // right would read column 2 after it was overwritten and give column 4 the value 0 instead of
    // 20.
    BitBlt(m, 2, 0, 6, 1, m, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(m.at(x, 0), RGB((x - 2) * 10, 0, 0)) << x;
    // The same overlap in the other direction, where a right-to-left copy would go wrong. The
    // moved values return to where they began.
    BitBlt(m, 0, 0, 6, 1, m, 2, 0, SRCCOPY);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(m.at(x, 0), RGB(x * 10, 0, 0)) << x;
}

TEST(Brushes, HatchFollowsTheBrushOriginAndBackgroundMode) {
    MemoryDc m(10, 8);
    m.fill(RGB(255, 0, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    SetBkColor(m, RGB(255, 255, 255));
    // Shifts the 8 x 8 hatch one pixel to the right: column 0 now shows hatch column 7, and column
    // 1 shows hatch column 0.
    SetBrushOrgEx(m, 1, 0, nullptr);
    // Column 9 lies outside the rectangle and must stay red in both fills.
    RECT r{0, 0, 9, 8};
    FillRect(m, &r, hatch);
    std::map<COLORREF, char> legend{{RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}};
    auto p = m.picture(legend);
    // Hatch columns 0 and 7 are black in row 0, so they appear at 1, 0 and again at 8.
    EXPECT_EQ(p[0], "##......#r");
    EXPECT_EQ(p[1], "..#....#.r");
    EXPECT_EQ(p[3], "....##...r");
    // Now the gaps between the hatch lines are left unpainted, and the red shows through instead
    // of the background colour.
    SetBkMode(m, TRANSPARENT);
    m.fill(RGB(255, 0, 0));
    FillRect(m, &r, hatch);
    EXPECT_EQ(m.picture(legend)[0], "##rrrrrr#r");
    DeleteObject(hatch);
}

TEST(Brushes, MonochromePatternsTakeTheTextAndBackgroundColours) {
    // The dotted-line brush of the control library: a 16 x 16 checkerboard
    // whose 0 bits come out in the text colour and 1 bits in white.
    std::vector<WORD> rows(16);
    // Each row of a 16-pixel monochrome bitmap is one WORD. Both bytes are equal in these values,
    // so byte order does not matter.
    for (int y = 0; y < 16; ++y) rows[static_cast<std::size_t>(y)] = (y % 2 == 0) ? 0xAAAA : 0x5555;
    HBITMAP pattern = CreateBitmap(16, 16, 1, 1, rows.data());
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);  // the brush keeps its own copy
    MemoryDc m(8, 2);
    UnrealizeObject(brush);
    SelectObject(m, brush);
    // The pattern carries no colours of its own; these are taken from the DC when it is painted.
    SetTextColor(m, RGB(200, 0, 0));
    SetBkColor(m, RGB(255, 255, 255));
    PatBlt(m, 0, 0, 8, 1, PATCOPY);
    // A separate fill for the second row. The pattern is anchored at the brush origin and does not
    // restart with each rectangle, so this one shows the odd row, 0x5555.
    PatBlt(m, 0, 1, 8, 1, PATCOPY);
    std::map<COLORREF, char> legend{{RGB(200, 0, 0), 'r'}, {RGB(255, 255, 255), '.'}};
    // 0xAA = 10101010: white, colour, white...
    EXPECT_EQ(m.picture(legend), (std::vector<std::string>{".r.r.r.r", "r.r.r.r."}));
    SelectObject(m, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Brushes, SystemColourIndexesStandInForBrushes) {
    reset_graphics();
    MemoryDc m(2, 2);
    RECT r{0, 0, 2, 2};
    // The index plus one stands in for a brush handle; the one keeps index 0 from looking like a
    // null handle.
    FillRect(m, &r, HBRUSH(COLOR_HIGHLIGHT + 1));
    EXPECT_EQ(m.at(1, 1), RGB(0, 0, 128));
    // A COLORREF has blue in its high byte, so 0x800000 is the same colour as RGB(0, 0, 128).
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x800000u);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), 0xE1FFFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0x808080u);
    // Changed system colours change their brushes too.
    int index = COLOR_HIGHLIGHT;
    COLORREF green = RGB(0, 255, 0);
    zw::gdi::set_sys_colors(1, &index, &green);
    // The brush is asked for after the change and must paint in the new colour.
    FillRect(m, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    EXPECT_EQ(m.at(0, 0), green);
    // The colours are shared by the whole process, so later tests need the defaults back.
    zw::gdi::reset_sys_colors();
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x800000u);
}
