// The lens picture pixel by pixel, at 8 and 32 bits: outside the disc the
// record's table, inside it the stretch measured inside the disc, each
// through the colours the pane's own drawing gives its display kind; a
// region reaching beyond the image, a flat region, the negative and false
// colour; and the same lens again while the button is held (the kept
// tables and buffers) after a lens of another look.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "loupe.h"
#include "loupe_lens.h"
#include "pane_fixture.h"
#include "viewer_fixture.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

using namespace viewer_test;

namespace {

struct LensCase {
    const char* what;
    int kind, contrast, brightness, flags;
    int left, bottom, size; // source region
    bool flat = false;
};

// The source lens is 41 pixels; regions of 41 (1:1), 60 (shrunk)
// and 9 (enlarged) pixels; flags 0x01 false colour, 0x02 negative, 0x08 boost.
const LensCase kCases[] = {
    {"kind 3 plain", 3, 0, 0, 0, 100, 80, 41},
    {"kind 3 contrast and brightness", 3, 30, -20, 0, 100, 80, 60},
    {"kind 3 negative", 3, 0, 0, 0x02, 100, 80, 41},
    {"kind 3 boost", 3, 0, 10, 0x08, 130, 40, 9},
    {"kind 1 false colour", 1, 0, 0, 0x01, 100, 80, 41},
    {"kind 0 marked pane", 0, 20, 0, 0x02, 100, 80, 41},
    {"beyond the left and bottom edges", 3, 0, 0, 0, -15, -10, 41},
    {"beyond the right and top edges", 3, 0, 0, 0x02, 180, 130, 41},
    {"a flat region", 3, 0, 0, 0, 100, 80, 41, true},
};

constexpr int kImageW = 200, kImageH = 150, kLens = 41;

std::array<BYTE, 256> record_table(const LensCase& c) {
    std::array<BYTE, 256> t;
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
    ApplyGammaToLut(t.data(), 100);
    AdjustLut(t.data(), (c.flags & 0x08) != 0, (c.flags & 0x02) != 0, c.contrast, c.brightness);
    return t;
}

class LoupeLens : public ViewerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        start(GetParam());
        viewer = open_viewer(400, 300);
        single = pane(200);
    }
    void TearDown() override {
        EndLoupeDrawing();
        if (IsWindow(viewer)) DestroyWindow(viewer);
        ViewerTest::TearDown();
    }
    // The colour an entry of the table shows in for the case's display kind.
    COLORREF colour(int value, int level, const LensCase& c) const {
        if (GetParam() == 8) {
            if (c.kind == 0) return palette_colour(level * 64 / 256);
            return palette_colour(value * 64 / 256 + (c.kind == 1 ? 64 : 128));
        }
        if (c.kind == 1 || (c.flags & 0x01)) return false_colour(value);
        return grey(value);
    }
    HWND viewer{}, single{};
};

TEST_P(LoupeLens, OutsideTheDiscTheRecordsTableInsideTheLocalStretch) {
    const HGLOBAL wavy = grey_image(kImageW, kImageH, [](int x, int y) { return (x * 5 + y * 3) % 180 + 40; });
    const HGLOBAL flat = grey_image(kImageW, kImageH, [](int, int) { return 90; });
    BeginLoupeDrawing();
    for (const LensCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const HGLOBAL image = c.flat ? flat : wavy;
        // The reference layers as the toolkit makes them.
        const bool partial = c.left < 0 || c.bottom < 0 || c.left + c.size > kImageW ||
                             c.bottom + c.size > kImageH;
        const HGLOBAL crop = partial
                                 ? CropScaleDibPartial(image, c.left, c.bottom, c.size, c.size, kLens, kLens)
                                 : CropScaleDib(image, c.left, c.bottom, c.size, c.size, kLens, kLens);
        ASSERT_TRUE(crop);
        const std::array<BYTE, 256> outer = record_table(c);
        std::array<BYTE, 256> inner = outer;
        if (partial) {
            RECT source{}, target{};
            ASSERT_TRUE(VisibleRects(kImageW, kImageH, c.left, c.bottom, c.size, c.size, kLens, kLens,
                                     &source, &target));
            AutoLevelsLutInRect(crop, inner.data(), &target);
        } else {
            AutoLevelsLut(crop, inner.data());
        }
        if (c.flat) EXPECT_EQ(inner[90], 128) << "the middle grey";
        const std::vector<std::uint8_t> bytes = block_bytes(crop);
        const std::size_t stride = (kLens + 3) & ~3u;
        const std::uint8_t* bits = bytes.data() + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
        GlobalFree(crop);

        // Twice: the second lens comes from the tables and buffers kept
        // while the button is held, as the first after a lens of another look.
        for (int pass = 0; pass < 2; ++pass) {
            const HDC dc = GetDC(single);
            const HBITMAP lens = RenderLoupe(dc, c.kind, c.contrast, c.brightness, c.flags, 100, image,
                                             c.left, c.bottom, c.size, c.size, kLens, kLens);
            ReleaseDC(single, dc);
            ASSERT_TRUE(lens);
            // Read through the DC that holds it while the button is held.
            const HDC memory = LoupeBitmapDc(lens);
            ASSERT_TRUE(memory);
            int wrong = 0, inside_differs = 0;
            std::string first;
            for (int y = 0; y < kLens; ++y)
                for (int x = 0; x < kLens; ++x) {
                    const int row = kLens - 1 - y; // storage order
                    const int v = bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)];
                    const bool in = InsideLoupeDisc(x, row, kLens, kLens);
                    const BYTE t = in ? inner[static_cast<std::size_t>(v)] : outer[static_cast<std::size_t>(v)];
                    if (in && inner[static_cast<std::size_t>(v)] != outer[static_cast<std::size_t>(v)]) ++inside_differs;
                    const COLORREF want = colour(t, v, c), got = GetPixel(memory, x, y);
                    if (want != got && wrong++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + (in ? " inside" : " outside");
                }
            EXPECT_EQ(wrong, 0) << "pass " << pass << ", first at " << first;
            if (c.kind != 0 || GetParam() == 32)
                EXPECT_GT(inside_differs, 0) << "the stretch shows inside the disc";
        }
    }
    EndLoupeDrawing();
    GlobalFree(wavy);
    GlobalFree(flat);
}

INSTANTIATE_TEST_SUITE_P(Depths, LoupeLens, ::testing::Values(8, 32));

} // namespace
