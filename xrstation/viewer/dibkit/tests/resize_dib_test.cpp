/*
 * Tests ResizeDib from outside: which resampler it picks for given sizes, whether an 8-bit colour
 * table survives, and which input it refuses. The choice is not visible in the result, so the
 * first test runs each expected resampler by itself through through() and compares the pixels
 * exactly.
 */
#include <gtest/gtest.h>

#include "dibkit/dib_toolkit.h"
#include "dibkit/resample.h"
#include "packed_dib.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::pixels;

enum class Path { sinc, bicubic, nearest };

// What the chosen resampler alone makes of the source at that size.
std::vector<std::uint8_t> through(Path path, HGLOBAL source, LONG w, LONG h) {
    WORD bpp = 0;
    LONG sw = 0, sh = 0;
    GetDibSize(source, &sw, &sh, &bpp);
    if (path == Path::nearest) return pixels(Block(CropScaleDib(source, 0, 0, sw, sh, w, h)).get());
    // The sinc and bicubic resamplers fill a block made beforehand, unlike CropScaleDib, which
    // returns its own. Their results are checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Block target(NewDib(w, h, bpp));
    if (path == Path::sinc)
        EXPECT_EQ(ResampleSinc(source, target.get(), 2.0), 1);
    else
        EXPECT_EQ(ResampleBicubic(source, target.get()), 1);
    return pixels(target.get());
}

TEST(ResizeDib, ChoosesTheResamplerByTheRatios) {
    struct Case {
        LONG w, h, nw, nh;
        WORD bpp;
        Path path;
    };
    // The kx and ky in the notes agree with twice the source size over the target size, in whole
    // numbers: 2 * 1000 / 500 = 4, and 2 * 800 / 300 = 5.
    const Case cases[] = {
        {1000, 800, 500, 400, 8, Path::sinc},    // kx = ky = 4
        {1000, 800, 500, 300, 8, Path::bicubic}, // kx = 4, ky = 5
        {120, 90, 300, 200, 8, Path::bicubic},   // enlarging
        {4, 100, 8, 200, 8, Path::nearest},      // 4 columns only
        {90, 60, 45, 30, 24, Path::sinc},        {9, 3, 20, 20, 24, Path::nearest},
        {200, 200, 9, 9, 8, Path::bicubic}, // the sinc refuses under 10 pixels
        {90, 90, 9, 9, 24, Path::bicubic},
    };
    for (const auto& c : cases) {
        // Noise makes the resamplers give different pixels; on a flat image a wrong choice could
        // pass unnoticed.
        Block source = c.bpp == 8
                           ? dibkit_test::grey_image(
                                 c.w, c.h, [](int x, int y) { return dibkit_test::noise(x, y); })
                           : dibkit_test::rgb_image(c.w, c.h, [](int x, int y) {
                                 return std::array<std::uint8_t, 3>{dibkit_test::noise(x, y, 1),
                                                                    dibkit_test::noise(x, y, 2),
                                                                    dibkit_test::noise(x, y, 3)};
                             });
        Block resized(ResizeDib(source.get(), c.nw, c.nh));
        ASSERT_TRUE(resized);
        EXPECT_EQ(GetDibWidth(resized.get()), c.nw);
        EXPECT_EQ(GetDibHeight(resized.get()), c.nh);
        EXPECT_EQ(pixels(resized.get()), through(c.path, source.get(), c.nw, c.nh))
            << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh;
    }
}

TEST(ResizeDib, KeepsTheColourTable) {
    RGBQUAD table[256] = {};
    table[42] = RGBQUAD{1, 2, 3, 0};
    Block source(NewGreyDib(20, 20, table));
    // Shrinks one axis (20 to 7) and enlarges the other (20 to 31) in the same call.
    Block resized(ResizeDib(source.get(), 7, 31));
    ASSERT_TRUE(resized);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(resized.get()));
    // RGBQUAD starts with blue, so the 3 of {1, 2, 3, 0} is the red value. The black neighbour at
    // 43 shows that the table has not shifted.
    EXPECT_EQ(packed_dib::colors(h)[42].rgbRed, 3);
    EXPECT_EQ(packed_dib::colors(h)[43].rgbRed, 0);
    GlobalUnlock(resized.get());
}

TEST(ResizeDib, RefusesEmptySizesAndOtherDepths) {
    Block source = dibkit_test::grey_image(10, 10, [](int, int) { return BYTE(1); });
    EXPECT_FALSE(ResizeDib(source.get(), 0, 5));
    EXPECT_FALSE(ResizeDib(source.get(), 5, -5));
    // Four rows of four 16-bit pixels take 32 bytes and 64 are reserved after the header, so the
    // block is large enough and the depth is what is refused.
    Block odd(GlobalAlloc(GHND, 40 + 16 * 4));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(odd.get()));
    *h = packed_dib::make_header(4, 4, 16);
    GlobalUnlock(odd.get());
    EXPECT_FALSE(ResizeDib(odd.get(), 8, 8));
}

} // namespace
