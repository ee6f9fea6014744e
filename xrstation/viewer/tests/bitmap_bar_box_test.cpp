// Device-dependent bitmaps of image regions, the level bar and the hatched
// box at every screen depth.
#include <algorithm>
#include <string>

#include "dibkit/palette_tables.h"
#include "display_drawing.h"
#include "shared_gdi.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// The parameter is the screen depth the workstation starts on. The suites below are aliases of
// this one class, so they share its set-up while keeping test names of their own.
class Depths : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { start(GetParam()); }
    bool palette_screen() const { return GetParam() == 8; }
};

// The bitmap's pixels through a DC of its own.
COLORREF bitmap_pixel(HBITMAP bitmap, int x, int y) {
    // The memory DC is made from the screen so that it accepts a bitmap of the screen's depth. The
    // bitmap must not be selected into another DC meanwhile, and it is taken out again before the
    // DC goes, so callers can read pixel after pixel.
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return c;
}

using BitmapFromDib = Depths;

TEST_P(BitmapFromDib, GreyImagesShowInTheStaticGreyBandStretchedToTheTarget) {
    HGLOBAL image = grey_image(16, 2, [](int x, int y) { return 16 * x + 7 * y; });
    // Compared again at the end, to show that making the bitmap leaves the source image's bytes as
    // they were.
    const auto before = block_bytes(image);
    HDC screen = GetDC(HWND());
    HBITMAP bitmap = CreateBitmapFromDib(screen, 3, image, 0, 0, 16, 2, 32, 4);
    ReleaseDC(HWND(), screen);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x) {
            // Each source pixel covers 2 x 2 target pixels, and the rows are stored bottom up.
            // Target (5, 0) shows column 2 of stored row 1: 32 + 7 = 39, which is band level 9.
            const int v = 16 * (x / 2) + 7 * (1 - y / 2);
            ASSERT_EQ(bitmap_pixel(bitmap, x, y), grey(band_grey(v / 4))) << x << "," << y;
        }
    EXPECT_EQ(block_bytes(image), before);
    DeleteObject(bitmap);
    GlobalFree(image);
}

TEST_P(BitmapFromDib, ColourImagesAreDitheredOntoTheCubeOnAPaletteScreen) {
    const auto colour = [](int, int y) {
        return y == 0 ? RGB(255, 255, 255) : y == 1 ? RGB(0, 0, 0) : RGB(128, 128, 128);
    };
    HGLOBAL image = rgb_image(16, 3, colour);
    const auto before = block_bytes(image);
    HDC screen = GetDC(HWND());
    HBITMAP bitmap = CreateBitmapFromDib(screen, 2, image, 0, 0, 16, 3, 16, 3);
    ReleaseDC(HWND(), screen);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) {
            // Stored row 2, the grey one, is shown at the top. The dither matrix is also read by
            // stored row, so the flip matters to the pattern as well as to the colour.
            const int row = 2 - y; // storage order
            COLORREF want = colour(x, row);
            // Grey 128 dithers to the cube's 192 where the matrix is below 26.
            if (palette_screen() && row == 2)
                want = grey(dibkit::dither_matrix(x, row) < 26 ? 192 : 128);
            ASSERT_EQ(bitmap_pixel(bitmap, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(block_bytes(image), before);
    DeleteObject(bitmap);
    GlobalFree(image);
    EXPECT_FALSE(CreateBitmapFromDib(GetDC(HWND()), 3, HGLOBAL(), 0, 0, 4, 4, 4, 4));
}

using LevelBar = Depths;

TEST_P(LevelBar, ColumnsRunFromBlueThroughGreenToRedAroundTheLevel) {
    // The ends and the middle are 0 for (0, 0, 255), 128 for (0, 255, 0) and 255 for (254, 1, 0).
    const auto scale = [](int v) {
        return v < 128 ? RGB(0, 2 * v, 255 - 2 * v) : RGB(2 * (v - 128), 255 - 2 * (v - 128), 0);
    };
    const struct {
        int level, width, height;
    } cases[] = {{128, 256, 10}, {200, 100, 6}, {0x1FF, 50, 5}, {30, 2, 1}};
    for (const auto& c : cases) {
        ScreenBitmap target(300, 20, RGB(255, 255, 255));
        ASSERT_EQ(DrawLevelBar(target.dc(), c.level, 5, 4, c.width, c.height), 1);
        // Small sizes are raised to at least 4 x 3, so the 2 x 1 case is checked as a 4 x 3 bar.
        const int width = std::max(c.width, 4), height = std::max(c.height, 3);
        const int level = c.level & 0xFF, mark = width / 2;
        for (int j = 0; j < width; ++j) {
            // The middle column shows the level itself. For level 200 and width 100, column 50
            // gives 128 + 200 - 128 = 200, column 0 gives 72, and column 99 would give 325 and is
            // held at 255.
            const int v = std::clamp(j * 256 / width + level - 128, 0, 255);
            const COLORREF want = GetNearestColor(target.dc(), scale(v));
            // The top and bottom rows carry the plain scale even in the middle; the two-column
            // mark shows only between them.
            ASSERT_EQ(target.at(5 + j, 4), want) << "level " << level << " column " << j;
            ASSERT_EQ(target.at(5 + j, 3 + height), want) << "level " << level << " column " << j;
            const bool in_mark = j == mark - 1 || j == mark;
            ASSERT_EQ(target.at(5 + j, 5),
                      in_mark ? GetNearestColor(target.dc(), RGB(255, 255, 128)) : want)
                << "level " << level << " column " << j;
        }
        EXPECT_EQ(target.at(5 + width, 5), RGB(255, 255, 255));
        EXPECT_EQ(target.at(5, 4 + height), RGB(255, 255, 255));
    }
    ScreenBitmap target(20, 20, RGB(255, 255, 255));
    // Both refused levels have a low byte of 0, unlike 0x1FF above, which is drawn as level 255.
    // Nothing is painted for them.
    EXPECT_EQ(DrawLevelBar(target.dc(), 0, 0, 0, 20, 20), 0);
    EXPECT_EQ(DrawLevelBar(target.dc(), 0x300, 0, 0, 20, 20), 0);
    EXPECT_EQ(target.at(10, 10), RGB(255, 255, 255));
}

using HatchedBox = Depths;

TEST_P(HatchedBox, ADiagonalCrossOnTheButtonFaceAnchoredAtTheCorner) {
    ScreenBitmap target(60, 60, RGB(255, 255, 255));
    // Values unlike a new DC's defaults, so that the checks after the drawing can tell whether the
    // box put them back.
    SetBkColor(target.dc(), RGB(0, 0, 255));
    SetBkMode(target.dc(), TRANSPARENT);
    // The corners lie 27 and 33 pixels apart, neither a multiple of the 8-pixel cell. A hatch
    // anchored at the DC's origin would therefore differ between the two boxes.
    const RECT first{3, 5, 23, 25}, second{30, 38, 50, 58};
    DrawHatchedBox(target.dc(), &first);
    DrawHatchedBox(target.dc(), &second);
    EXPECT_EQ(GetBkColor(target.dc()), RGB(0, 0, 255));
    EXPECT_EQ(GetBkMode(target.dc()), TRANSPARENT);
    // Two diagonals blacken about a quarter of a cell, near 100 of the 400 pixels. The bounds of
    // 50 and 133 rule out a single diagonal's smaller share and a mostly black box.
    int black = 0;
    for (int dy = 0; dy < 20; ++dy)
        for (int dx = 0; dx < 20; ++dx) {
            const COLORREF a = target.at(first.left + dx, first.top + dy);
            ASSERT_TRUE(a == RGB(0, 0, 0) || a == SharedGdi.colours[kButtonFace])
                << dx << "," << dy;
            ASSERT_EQ(target.at(second.left + dx, second.top + dy), a) << dx << "," << dy;
            black += a == RGB(0, 0, 0);
        }
    // Two diagonals in every 8 x 8 cell.
    EXPECT_GT(black, 20 * 20 / 8);
    EXPECT_LT(black, 20 * 20 / 3);
    EXPECT_EQ(target.at(first.right, first.top), RGB(255, 255, 255));
}

const auto kDepthName = [](const auto& info) { return std::to_string(info.param) + "bits"; };
// Each alias needs an instantiation of its own, as GoogleTest registers parameterised suites by
// name.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapFromDib, ::testing::Values(8, 16, 24, 32), kDepthName);
INSTANTIATE_TEST_SUITE_P(Depths, LevelBar, ::testing::Values(8, 16, 24, 32), kDepthName);
INSTANTIATE_TEST_SUITE_P(Depths, HatchedBox, ::testing::Values(8, 16, 24, 32), kDepthName);

} // namespace
