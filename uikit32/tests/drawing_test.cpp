// The drawing helpers on memory DCs: gradients, dotted lines, tiled and
// placed pictures, plain and transparent bitmaps.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "canvas.h"
#include "dib_file.h"
#include "drawing.h"
#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/memory.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

using DrawingTest = LibraryTest;

// Each block paints one gradient and reads single pixels at the band edges, where a wrong band
// width or colour step would show first.
TEST_F(DrawingTest, GradientBandsFollowTheRules) {
    {
        Canvas c(100, 2);
        RECT r{0, 0, 100, 2};
        fill_rect_Hgradient(c.dc(), &r, RGB(0, 0, 0), RGB(255, 255, 255));
        std::set<COLORREF> colours;
        for (int x = 0; x < 100; ++x) colours.insert(c.at(x, 0));
        EXPECT_EQ(colours.size(), 100u);
        // A horizontal gradient starts one step in and ends exactly on the end colour: the first
        // of 100 bands is 255 / 100 = 2.55, cut to 2, and the last is 255.
        EXPECT_EQ(c.at(0, 0), RGB(2, 2, 2));
        EXPECT_EQ(c.at(99, 1), RGB(255, 255, 255));
    }
    {
        // 334 bands of 3 pixels; the last reaches beyond the rectangle.
        Canvas c(1002, 1);
        RECT r{0, 0, 1000, 1};
        fill_rect_Hgradient(c.dc(), &r, RGB(0, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(c.at(0, 0), c.at(2, 0));
        EXPECT_NE(c.at(2, 0), c.at(3, 0));
        EXPECT_EQ(c.at(999, 0), c.at(1001, 0));
        EXPECT_EQ(c.at(1001, 0), RGB(255, 255, 255));
    }
    {
        Canvas c(1, 100);
        RECT r{0, 0, 1, 100};
        // The vertical gradient behaves the other way round: it starts on the start colour and
        // stops one step short, so the ten bands of 10 rows run from 0 to 9 and never show 10.
        fill_rect_Vgradient(c.dc(), &r, RGB(0, 0, 0), RGB(10, 0, 0));
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(c.at(0, k * 10), RGB(k, 0, 0)) << k;
            EXPECT_EQ(c.at(0, k * 10 + 9), RGB(k, 0, 0)) << k;
        }
    }
    {
        Canvas c(50, 20);
        RECT r{0, 0, 50, 20};
        // Equal colours leave no difference to spread over bands, yet the whole rectangle must
        // still be filled.
        fill_rect_Hgradient(c.dc(), &r, RGB(40, 80, 120), RGB(40, 80, 120));
        EXPECT_EQ(c.at(0, 0), RGB(40, 80, 120));
        EXPECT_EQ(c.at(49, 19), RGB(40, 80, 120));
    }
    {
        // Bands outside the clip are not drawn.
        Canvas c(100, 1, RGB(9, 9, 9));
        RECT r{0, 0, 100, 1};
        IntersectClipRect(c.dc(), 10, 0, 20, 1);
        fill_rect_Hgradient(c.dc(), &r, RGB(0, 0, 0), RGB(255, 255, 255));
        // The clip is lifted before reading back, because GetPixel yields CLR_INVALID outside the
        // clip region.
        SelectClipRgn(c.dc(), nullptr);
        EXPECT_EQ(c.at(9, 0), RGB(9, 9, 9));
        EXPECT_NE(c.at(10, 0), RGB(9, 9, 9));
        EXPECT_EQ(c.at(20, 0), RGB(9, 9, 9));
    }
    {
        Canvas c(10, 10, RGB(9, 9, 9));
        // Left equals right, so there is no width to divide into bands and nothing may be drawn.
        RECT empty{5, 0, 5, 10};
        fill_rect_Hgradient(c.dc(), &empty, 0, 0xFFFFFF);
        EXPECT_EQ(c.at(5, 5), RGB(9, 9, 9));
    }
}

// The depth is set before the canvas is made. Although red was asked for as the end colour, the
// last pixel must be light grey.
TEST_F(DrawingTest, OnAnEightBitScreenTheGradientEndsInLightGrey) {
    zw::test::set_screen(1024, 768, 8);
    Canvas c(300, 1);
    RECT r{0, 0, 300, 1};
    fill_rect_Hgradient(c.dc(), &r, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.at(299, 0), RGB(0xC0, 0xC0, 0xC0));
}

TEST_F(DrawingTest, DottedLinesAreACheckerboardInTheColourAndWhite) {
    Canvas c(12, 12, RGB(9, 9, 9));
    // Two unusual colours are put in the DC first, so that the checks at the end can tell whether
    // the line functions restored them.
    SetBkColor(c.dc(), RGB(7, 7, 7));
    SetTextColor(c.dc(), RGB(8, 8, 8));
    // Pixels with an even x + y are white and the others take the line's colour. Both horizontal
    // lines start at x = 0 but with opposite colours, so the pattern depends on the row as well
    // and adjoining lines interlock. The length is exclusive: 8 covers x 0 to 7.
    draw_dotHLine(c.dc(), 0, 0, 8, RGB(255, 0, 0));
    draw_dotHLine(c.dc(), 0, 1, 8, RGB(255, 0, 0));
    draw_dotVLine(c.dc(), 10, 0, 6, RGB(0, 0, 255));
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.at(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.at(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.at(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(c.at(8, 0), RGB(9, 9, 9));
    EXPECT_EQ(c.at(10, 0), RGB(255, 255, 255));
    EXPECT_EQ(c.at(10, 1), RGB(0, 0, 255));
    EXPECT_EQ(c.at(10, 6), RGB(9, 9, 9));
    // The DC's colours come back; the background mode stays transparent.
    EXPECT_EQ(GetBkColor(c.dc()), RGB(7, 7, 7));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(8, 8, 8));
    EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT);
}

// The fixture tile: 8 x 6, a red border around blue (left) and green.
HGLOBAL Tile() {
    // The tests own the returned handle and release it with GlobalFree.
    return LoadDibFile(PlaceFixtureFile("tile8.bmp").c_str());
}
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

// A pixel's colour follows from its position modulo the 8 x 6 tile: (17, 9) falls on (1, 3) of a
// tile, which is blue.
TEST_F(DrawingTest, PicturesAreTiledFromTheTopLeftWithTheirTopRows) {
    HGLOBAL tile = Tile();
    ASSERT_TRUE(tile);
    Canvas c(20, 10);
    RECT r{0, 0, 20, 10};
    EXPECT_EQ(ZwPatDIBBlt(c.dc(), tile, &r), 1);
    EXPECT_EQ(c.at(0, 0), kRed);
    EXPECT_EQ(c.at(1, 1), kBlue);
    EXPECT_EQ(c.at(5, 1), kGreen);
    EXPECT_EQ(c.at(8, 1), kRed); // second column of tiles
    EXPECT_EQ(c.at(9, 1), kBlue);
    EXPECT_EQ(c.at(1, 6), kRed); // second row of tiles
    EXPECT_EQ(c.at(17, 9), kBlue);

    // A rectangle lower than the picture shows its top rows.
    Canvas low(8, 3);
    // Only three of the six rows fit. Were the bottom ones shown instead, (3, 0) would be blue
    // rather than the red of the top border.
    RECT l{0, 0, 8, 3};
    TileDib(low.dc(), tile, &l);
    EXPECT_EQ(low.at(3, 0), kRed);
    EXPECT_EQ(low.at(3, 1), kBlue);

    // A null handle, a value that is no memory handle and an empty rectangle must each give 0
    // instead of a drawing.
    EXPECT_EQ(TileDib(c.dc(), nullptr, &r), 0);
    EXPECT_EQ(TileDib(c.dc(), HGLOBAL(0xFFFFu), &r), 0);
    RECT empty{0, 0, 0, 0};
    EXPECT_EQ(TileDib(c.dc(), tile, &empty), 0);
    GlobalFree(tile);
}

TEST_F(DrawingTest, PlacedPicturesAlignAndStretch) {
    HGLOBAL tile = Tile();
    {
        Canvas c(20, 10, RGB(9, 9, 9));
        RECT r{0, 0, 20, 10};
        // Alignment 1, 1 means right and bottom, so the picture starts at (20 - 8, 10 - 6) = (12,
        // 4) and the pixels left of it keep the canvas colour.
        EXPECT_EQ(DrawPlacedDib(c.dc(), tile, &r, 0, 0, 1, 1), 1);
        EXPECT_EQ(c.at(11, 3), RGB(9, 9, 9));
        EXPECT_EQ(c.at(12, 4), kRed);
        EXPECT_EQ(c.at(13, 5), kBlue);
        EXPECT_EQ(c.at(19, 9), kRed);
    }
    struct Case {
        int stretchH, stretchV;
        int x, y, w, h;
    };
    // An 8 x 6 picture in a 16 x 24 rectangle.
    for (const auto& c :
         std::vector<Case>{{1, 0, 0, 0, 16, 12}, {0, 1, 0, 0, 32, 24}, {1, 1, 0, 0, 16, 24}}) {
        // Stretching in one direction keeps the proportions: filling the width of 16 doubles the
        // height to 12, while filling the height of 24 makes the width 32, wider than the
        // rectangle. Only both together distort the picture to 16 x 24.
        auto p = PlaceDib(8, 6, 16, 24, c.stretchH, c.stretchV, 0, 0);
        EXPECT_EQ(p.w, c.w) << c.stretchH << c.stretchV;
        EXPECT_EQ(p.h, c.h) << c.stretchH << c.stretchV;
    }
    auto p = PlaceDib(8, 6, 16, 24, 0, 0, 1, 1);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 18);
    // A picture higher than its rectangle is cut, not shrunk: 4 of the 6 rows are used, starting
    // at source row 6 - 4 = 2.
    auto tall = PlaceDib(8, 6, 16, 4, 0, 0, 0, 1);
    EXPECT_EQ(tall.src_h, 4);
    EXPECT_EQ(tall.src_y, 2);
    EXPECT_TRUE(PlaceDib(0, 6, 16, 4, 0, 0, 0, 0).empty);
    EXPECT_TRUE(PlaceDib(8, 6, 0, 4, 0, 0, 0, 0).empty);
    GlobalFree(tile);
}

TEST_F(DrawingTest, BitmapsAreDrawnPlainOrWithATransparentColour) {
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        // The depth has to be chosen before the bitmap is created, as it takes its format from the
        // screen DC.
        zw::test::set_screen(1024, 768, bits);
        constexpr COLORREF kKey = RGB(255, 0, 255), kDest = RGB(0, 0, 128);
        Canvas source(4, 4, kKey);
        SetPixel(source.dc(), 1, 1, kRed);
        SetPixel(source.dc(), 2, 2, kGreen);
        HDC screen = GetDC(nullptr);
        // A fresh memory DC holds a monochrome bitmap, so asking it for a compatible one would
        // lose the colours; the screen DC is used for that reason.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
        ReleaseDC(nullptr, screen);
        {
            HDC m = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(m, bitmap);
            BitBlt(m, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY);
            // Deselected before the calls under test, which could not select it into a DC of their
            // own while this one held it.
            SelectObject(m, old);
            DeleteDC(m);
        }
        Canvas plain(8, 8, kDest);
        // Bitmap pixel (1, 1) lands on (3, 3). The copy ends at 2 + 4 = 6, so (6, 6) is the first
        // diagonal pixel left untouched.
        ZwDrawBitmap(plain.dc(), bitmap, 2, 2);
        EXPECT_EQ(plain.at(2, 2), kKey);
        EXPECT_EQ(plain.at(3, 3), kRed);
        EXPECT_EQ(plain.at(6, 6), kDest);

        Canvas keyed(8, 8, kDest);
        ZwDrawTransparentBitmap(keyed.dc(), bitmap, 2, 2, kKey);
        EXPECT_EQ(keyed.at(2, 2), kDest);
        EXPECT_EQ(keyed.at(3, 3), kRed);
        EXPECT_EQ(keyed.at(4, 4), kGreen);
        EXPECT_EQ(keyed.at(5, 5), kDest);

        Canvas stretched(8, 8, kDest);
        RECT r{0, 0, 8, 8};
        // Every bitmap pixel becomes a 2 x 2 block: the red one at (1, 1) covers 2 to 3 in both
        // directions, the green one at (2, 2) covers 4 to 5.
        DrawTransparentBitmapStretched(stretched.dc(), bitmap, &r, kKey);
        EXPECT_EQ(stretched.at(0, 0), kDest);
        EXPECT_EQ(stretched.at(2, 2), kRed);
        EXPECT_EQ(stretched.at(3, 3), kRed);
        EXPECT_EQ(stretched.at(5, 5), kGreen);
        EXPECT_EQ(stretched.at(7, 7), kDest);

        // The bitmap itself is unchanged.
        Canvas again(4, 4, kDest);
        // Transparent drawing may need masks, but it must not leave the source altered: its key
        // colour still has to be there.
        ZwDrawBitmap(again.dc(), bitmap, 0, 0);
        EXPECT_EQ(again.at(0, 0), kKey);
        DeleteObject(bitmap);
        // A null bitmap only has to be tolerated; nothing is checked afterwards.
        ZwDrawBitmap(again.dc(), nullptr, 0, 0);
    }
}

} // namespace
} // namespace uikit32::test
