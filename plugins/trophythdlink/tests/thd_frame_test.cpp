// The frame's conversion against values worked out by hand from the
// contrast curve: the histogram cuts, the table, the spike smoothing and
// the image block.
#include "thd_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/gdi.h"

#include "win/memory.h"

namespace {

using namespace thd;

Histogram flat(int level, std::uint32_t count = 393216) {
    Histogram h{};
    h[static_cast<std::size_t>(level)] = count;
    return h;
}

TEST(ThdContrast, CutsAndTableEntriesMatchTheCurve) {
    Histogram two_levels{};
    two_levels[100] = 196608;
    two_levels[200] = 196608;
    Histogram uniform{};
    uniform.fill(1000);
    const struct {
        const char* what;
        Histogram histogram;
        int low, high;
        std::vector<std::pair<int, int>> entries; // level, pixel
    } cases[] = {
        // n = 99: x0 = 885 * 101 / 925 = 96, slope 1874 / 1024; the curve
        // covers its upper bound too, and 255 lies above it.
        {"narrow range, steep branch", two_levels, 101, 199,
         {{0, 0}, {100, 0}, {101, 9}, {150, 98}, {198, 186}, {199, 188}, {200, 255}, {1023, 255}}},
        // n = 1016: d = 77800, x0 = 683, slope d / 102400.
        {"wide range, gentle branch", uniform, 4, 1019,
         {{3, 0}, {4, 0}, {683, 0}, {700, 12}, {800, 88}, {1018, 254}, {1019, 255}}},
        // One level: low >= high, so the whole 0..1023 range (x0 = 683).
        {"flat mid-grey", flat(512), 513, 511, {{512, 0}, {683, 0}, {1000, 237}, {1023, 255}}},
        {"flat black", flat(0), 0, 0, {{0, 0}, {1022, 254}, {1023, 255}}},
        {"flat white", flat(1023), 1023, 1023, {{0, 0}, {1023, 255}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistogramLowCut(c.histogram), c.low) << c.what;
        EXPECT_EQ(HistogramHighCut(c.histogram), c.high) << c.what;
        const ContrastTable table = BuildThdLut(c.histogram);
        for (auto [level, pixel] : c.entries)
            EXPECT_EQ(table[static_cast<std::size_t>(level)], pixel) << c.what << " level " << level;
    }
}

TEST(ThdContrast, WalksStopAtTheTableEnds) {
    // No samples at all: both walks would run off the table.
    const Histogram empty{};
    EXPECT_EQ(HistogramLowCut(empty), 1023);
    EXPECT_EQ(HistogramHighCut(empty), 0);
    const ContrastTable table = BuildThdLut(empty);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1023], 255);
}

TEST(ThdSmoothing, SpikesAreFlattenedWithTheirNeighboursAlreadySmoothed) {
    const int w = 12, h = 10;
    std::vector<std::uint8_t> image(w * h, 100);
    auto at = [&](int x, int y) -> std::uint8_t& { return image[y * w + x]; };
    at(6, 5) = 200;  // a spike
    at(9, 8) = 104;  // within 4 levels of its neighbours: kept
    at(2, 0) = 250;  // top row: never changed
    at(11, 3) = 250; // last column: never changed
    SmoothThdFrame(image, w, h);
    // The row above sees the spike below it: (100 + 100 + 100 + 200) / 4.
    EXPECT_EQ(at(6, 4), 125);
    // Its left neighbour too, then the spike from its smoothed neighbours:
    // (125 + 100 + 125 + 100) / 4.
    EXPECT_EQ(at(5, 5), 125);
    EXPECT_EQ(at(6, 5), 112);
    EXPECT_EQ(at(7, 5), 100); // mean 104: within 4
    EXPECT_EQ(at(9, 8), 104);
    EXPECT_EQ(at(2, 0), 250);
    EXPECT_EQ(at(11, 3), 250);
    EXPECT_EQ(at(2, 1), 137); // (100 + 100 + 250 + 100) / 4
}

TEST(ThdImageBlock, HeaderPaletteAndUprightRows) {
    std::vector<std::uint8_t> frame(kFrameWidth * kFrameHeight, 10);
    for (int x = 0; x < kFrameWidth; ++x) frame[x] = 250; // top row
    HGLOBAL block = BuildThdDib(frame);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), kImageBlockBytes);
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER hdr;
    std::memcpy(&hdr, p, sizeof hdr);
    EXPECT_EQ(hdr.biWidth, 512);
    EXPECT_EQ(hdr.biHeight, 768);
    EXPECT_EQ(hdr.biBitCount, 8);
    EXPECT_EQ(hdr.biSizeImage, 393216u);
    EXPECT_EQ(hdr.biXPelsPerMeter, 25600);
    EXPECT_EQ(hdr.biClrUsed, 256u);
    EXPECT_EQ(p[40 + 4 * 77], 77);
    const std::uint8_t* bits = p + 40 + 1024;
    EXPECT_EQ(bits[767 * 512], 250); // the top row is the last stored row
    EXPECT_EQ(bits[0], 10);
    GlobalUnlock(block);
    GlobalFree(block);
}

} // namespace
