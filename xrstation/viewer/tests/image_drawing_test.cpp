// DrawImageDib at every screen depth: the bands and adjustments, the sizing
// rules, and the caller's image left as it was.
#include <array>
#include <cstdlib>
#include <string>

#include "app_palette.h"
#include "dibkit/filters.h"
#include "dibkit/index_map.h"
#include "display_drawing.h"
#include "viewer_fixture.h"
#include "win/memory.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

// The field order differs from DrawImageDib's arguments, which take contrast and brightness before
// the flags.
struct Adjustment {
    int band, flags, contrast, brightness;
};

std::string describe(const Adjustment& a) {
    return "band " + std::to_string(a.band) + " flags " + std::to_string(a.flags) + " contrast " +
           std::to_string(a.contrast) + " brightness " + std::to_string(a.brightness);
}

// The test parameter is the screen depth in bits. expected() works out the colour separately from
// the drawing, and the tests compare it with pixels read back from a ScreenBitmap.
class ImageDrawing : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { start(GetParam()); }
    bool palette_screen() const { return GetParam() == 8; }

    // What the formulas give for level v, on this screen, with the display
    // table at identity.
    COLORREF expected(int v, const Adjustment& a) const {
        const bool boost = a.flags & kBoostFlag, negative = a.flags & kNegativeFlag;
        if (palette_screen()) {
            // Levels of band 2 are palette entries already, so they pass through without
            // adjustment or division.
            if (a.band == 2) return palette_colour(v);
            // Band 0 uses the level as it is, because its adjustments do not change the entries
            // drawn.
            const int t = a.band == 0 ? v : adjusted(v, a.contrast, a.brightness, negative, boost);
            constexpr int first[4] = {0, 64, 192, 128};
            // Four neighbouring levels share one entry: an adjusted level of 41 gives 10, which is
            // entry 138 in band 3 and 74 in band 1.
            return palette_colour(t / 4 + first[a.band]);
        }
        const int t = adjusted(v, a.contrast, a.brightness, negative, boost);
        // Without a palette, band 1 is shown in false colour even when the flag is not set; the
        // other bands need the flag.
        return a.band == 1 || (a.flags & kFalseColourFlag) ? false_colour(t) : grey(t);
    }
};

TEST_P(ImageDrawing, EachBandAndAdjustmentGivesTheFormulasColours) {
    const Adjustment cases[] = {
        {3, 0, 0, 0},
        {0, 0, 0, 0},
        {1, 0, 0, 0},
        {3, kFalseColourFlag, 0, 0},
        {3, kNegativeFlag, 0, 0},
        {3, kBoostFlag, 0, 0},
        {3, kBoostFlag, 60, -40},
        {3, 0, 40, -30},
        {1, kNegativeFlag, -50, 20},
        // On a palette screen the animated band shows these, not the drawing.
        {0, kNegativeFlag | kBoostFlag, 40, -30},
        {2, 0, 0, 0},
    };
    for (const Adjustment& a : cases) {
        // Band 2 images hold cube entries.
        const int base = a.band == 2 ? 192 : 0;
        // Levels 1, 5, 9 up to 253 fall into 64 different groups of four, so the row reaches all
        // 64 entries of a band. For band 2 the row holds 192 to 255.
        HGLOBAL image = grey_image(64, 1, [&](int x, int) { return base ? base + x : 4 * x + 1; });
        const auto before = block_bytes(image);
        ScreenBitmap target(64, 1);
        // Source and target are both 64 x 1, so no scaling mixes levels and each pixel can be
        // compared exactly.
        ASSERT_EQ(DrawImageDib(target.dc(), a.band, a.contrast, a.brightness, a.flags, 100, image,
                               0, 0, 64, 1, 0, 0, 64, 1),
                  1);
        for (int x = 0; x < 64; ++x) {
            const int v = base ? base + x : 4 * x + 1;
            ASSERT_EQ(target.at(x, 0), expected(v, a)) << describe(a) << " level " << v;
        }
        EXPECT_EQ(block_bytes(image), before) << describe(a);
        GlobalFree(image);
    }
}

TEST_P(ImageDrawing, GammaAndEqualisationComeBeforeTheAdjustments) {
    // Ten pixels have level 40 and two each have 48, 56 and 64. The uneven spread gives the
    // equalisation something to change.
    HGLOBAL image = grey_image(4, 4, [](int x, int y) { return x < 2 ? 40 : 40 + 8 * y; });
    BYTE table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(i);
    // Gamma goes into the identity table first and the equalisation works on the result. Swapping
    // the two calls would build a different table from the one the drawing is held to.
    ApplyGammaToLut(table, 180);
    EqualizeLut(image, table);
    const Adjustment a{3, kEqualiseFlag, 20, 10};
    ScreenBitmap target(4, 4);
    DrawImageDib(target.dc(), a.band, a.contrast, a.brightness, a.flags, 180, image, 0, 0, 4, 4, 0,
                 0, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Image rows are stored from the bottom up while the target counts from the top:
            // target row 0 shows image row 3, level 64 in the right half.
            const int v = x < 2 ? 40 : 40 + 8 * (3 - y);
            // The table as the drawing builds it, read at gamma 100.
            const int t = table[v];
            const COLORREF want = palette_screen()
                                      ? palette_colour(adjusted(t, 20, 10, false) / 4 + 128)
                                      : grey(adjusted(t, 20, 10, false));
            ASSERT_EQ(target.at(x, y), want) << x << "," << y;
        }
    GlobalFree(image);
}

TEST_P(ImageDrawing, ARegionKeepsItsAspectFromTheTargetsTopLeftCorner) {
    const struct {
        int width, height, drawn_width, drawn_height;
    } cases[] = {{400, 300, 200, 150}, {300, 400, 150, 200}, {400, 400, 200, 200}};
    for (const auto& c : cases) {
        HGLOBAL image = grey_image(c.width, c.height, [](int, int) { return 102; });
        // The 200 x 200 area starts at (10, 20) and ends before (210, 220), so a 230 x 230 target
        // still has a row and a column beyond it to check for overdrawing.
        ScreenBitmap target(230, 230);
        DrawPlainDib(target.dc(), 3, image, 0, 0, c.width, c.height, 10, 20, 200, 200);
        // Pixels the drawing leaves alone are expected to keep this magenta.
        const COLORREF marker = RGB(255, 0, 255);
        const COLORREF shown = target.at(10, 20);
        // On the palette screen level 102 becomes step 25 of the band, as 102 / 4 rounds down.
        EXPECT_EQ(shown, palette_screen() ? grey(band_grey(25)) : grey(102));
        // The four corners of the drawn area: for 400 x 300 the scale is one half, so columns 10
        // and 209 and rows 20 and 169 are the outermost ones drawn.
        for (int x : {10, 9 + c.drawn_width})
            for (int y : {20, 19 + c.drawn_height})
                EXPECT_EQ(target.at(x, y), shown) << x << "," << y;
        EXPECT_EQ(target.at(9, 20), marker);
        EXPECT_EQ(target.at(10 + c.drawn_width, 20), marker) << c.width << "x" << c.height;
        EXPECT_EQ(target.at(10, 20 + c.drawn_height), marker) << c.width << "x" << c.height;
        GlobalFree(image);
    }
}

TEST_P(ImageDrawing, SmallRegionsAreScaledByNearestNeighbourOrDrawnOneToOne) {
    // 2 * x stays below 16 for the 8 columns, so all 64 pixels have different levels, from 3 to
    // 129, and a wrong row or column is noticed wherever the colour depth can tell the levels
    // apart.
    const auto level = [](int x, int y) { return 16 * y + 2 * x + 3; };
    HGLOBAL image = grey_image(8, 8, level);
    const auto before = block_bytes(image);
    const Adjustment plain{3, 0, 0, 0};
    {
        // The toolkit's nearest-neighbour map, rows in storage order.
        std::array<std::int32_t, 40> map{};
        // The map gives a source index from 0 to 3 for each of the 40 target positions. The
        // region's origin (2, 1) is added where the map is read, and 39 - y turns a target row
        // into storage order.
        dibkit::build_index_map(map, 4);
        ScreenBitmap target(40, 40);
        DrawPlainDib(target.dc(), 3, image, 2, 1, 4, 4, 0, 0, 40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(target.at(x, y), expected(level(2 + map[x], 1 + map[39 - y]), plain))
                    << x << "," << y;
    }
    {
        ScreenBitmap target(4, 4);
        DrawPlainDib(target.dc(), 3, image, 2, 1, 4, 4, 0, 0, 4, 4);
        // Region rows 1 to 4 appear upside down against storage: target row 0 shows image row 4
        // and target row 3 shows image row 1.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(target.at(x, y), expected(level(2 + x, 4 - y), plain)) << x << "," << y;
    }
    EXPECT_EQ(block_bytes(image), before);
    GlobalFree(image);
}

TEST_P(ImageDrawing, LargerRegionsAreResampledWithoutTouchingTheImage) {
    // A region drawn at half size through the toolkit's reduction: each
    // target pixel lies between the levels of the 2 x 2 source pixels under it.
    HGLOBAL image = grey_image(64, 48, [](int x, int) { return 60 + 2 * x; });
    const auto before = block_bytes(image);
    ScreenBitmap target(16, 12);
    // The 32 x 24 region starts at (16, 12), away from the image's edge, so an ignored origin
    // would shift the levels and fail the bounds below.
    DrawImageDib(target.dc(), 3, 10, 5, kNegativeFlag, 100, image, 16, 12, 32, 24, 0, 0, 16, 12);
    EXPECT_EQ(block_bytes(image), before);
    const Adjustment a{3, kNegativeFlag, 10, 5};
    // The outermost columns are left out. For x = 5 the source columns are 26 and 27, with levels
    // 112 and 114. Levels do not vary by row, so one row is enough.
    for (int x = 1; x < 15; ++x) {
        const COLORREF low = expected(60 + 2 * (16 + 2 * x), a);
        const COLORREF high = expected(60 + 2 * (16 + 2 * x + 1), a);
        const int shown = GetRValue(target.at(x, 6));
        // The negative runs from high to low.
        EXPECT_LE(shown, GetRValue(low) + 4) << x;
        // The slack of 4 leaves room for rounding and for palette entries that each stand for four
        // levels.
        EXPECT_GE(shown, GetRValue(high) - 4) << x;
    }
    GlobalFree(image);
}

TEST_P(ImageDrawing, OneBitImagesAreBlackAndWhiteWhateverTheirTableAndBlocksThatCannotBeLocked) {
    // A row of 8 one-bit pixels takes one byte, padded to 4, so the block is 40 + 8 + 4 = 52
    // bytes.
    const std::size_t size = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 4;
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    *h = {sizeof(BITMAPINFOHEADER), 8, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    auto* colours = reinterpret_cast<RGBQUAD*>(h + 1);
    // RGBQUAD starts with blue, so the two entries are red and green. Either colour in the target
    // would mean the table had been used.
    colours[0] = {0, 0, 255, 0};
    colours[1] = {0, 255, 0, 0};
    reinterpret_cast<BYTE*>(colours + 2)[0] = 0xA5; // 1010 0101
    GlobalUnlock(image);
    const auto before = block_bytes(image);
    ScreenBitmap target(8, 1);
    EXPECT_EQ(DrawPlainDib(target.dc(), 3, image, 0, 0, 8, 1, 0, 0, 8, 1), 1);
    // The highest bit is the leftmost pixel: 0xA5 starts with 1, so pixel 0 is white and pixel 1
    // black.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(target.at(x, 0), (0xA5 >> (7 - x)) & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x;
    EXPECT_EQ(block_bytes(image), before);
    GlobalFree(image);

    // A header claiming more rows than the block holds is not drawn.
    HGLOBAL short_block = grey_image(4, 4, [](int, int) { return 9; });
    auto* sh = static_cast<BITMAPINFOHEADER*>(GlobalLock(short_block));
    // The block holds 4 rows of 4 bytes, while 400 rows would need 1600. Zero is the result for a
    // block that is refused, as it is for a null handle below.
    sh->biHeight = 400;
    GlobalUnlock(short_block);
    EXPECT_EQ(DrawPlainDib(target.dc(), 3, short_block, 0, 0, 4, 4, 0, 0, 4, 4), 0);
    EXPECT_EQ(DrawPlainDib(target.dc(), 3, HGLOBAL(), 0, 0, 4, 4, 0, 0, 4, 4), 0);
    GlobalFree(short_block);
}

// Depth 8 is the one palette_screen() recognises; the other three take the direct colour branch of
// expected().
INSTANTIATE_TEST_SUITE_P(Depths, ImageDrawing, ::testing::Values(8, 16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

} // namespace
