/*
 * Checks the box blur and the two unsharp filters byte for byte against slow references that sum
 * every window directly. A test builds a noise Buffer, turns it into a Block for the filter, reads
 * the result back with buffer_of and compares it with the reference for the same source.
 * BoxBlurDib returns a new image, while the two unsharp calls change theirs in place. The
 * references share window_mean and processed, so a change to either shifts the expected result of
 * all three filters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::Buffer;

// Mean of the (2r + 1)^2 window around (x, y), by plain summation.
int window_mean(const Buffer& b, int x, int y, int r) {
    // The window must lie inside the buffer, which processed ensures for its callers. The division
    // truncates.
    long sum = 0;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) sum += b.at(x + i, y + j);
    return int(sum / ((2 * r + 1) * (2 * r + 1)));
}

// Processed rows r + 1 .. H - r - 2 and columns r + 1 .. W - r - 1.
bool processed(const Buffer& b, int x, int y, int r) {
    // The column range is one longer than the row range: x + r may reach the last column, while y
    // + r stops one row short of the last.
    return y >= r + 1 && y < b.view.height - r - 1 && x >= r + 1 && x <= b.view.width - r - 1;
}

// Means are read from src and written to out, so no filtered pixel feeds a neighbour's window.
Buffer box_reference(const Buffer& src, int r) {
    Buffer out(src);
    for (int y = 0; y < src.view.height; ++y)
        for (int x = 0; x < src.view.width; ++x)
            if (processed(src, x, y, r)) out.at(x, y) = std::uint8_t(window_mean(src, x, y, r));
    return out;
}

Buffer pattern(int w, int h, int seed = 0) {
    return dibkit_test::grey_buffer(w, h,
                                    [=](int x, int y) { return dibkit_test::noise(x, y, seed); });
}

Block block_of(const Buffer& b) {
    return dibkit_test::grey_image(b.view.width, b.view.height,
                                   [&](int x, int y) { return b.at(x, y); });
}

Buffer buffer_of(HGLOBAL dib) {
    const auto p = dibkit_test::pixels(dib);
    const int w = GetDibWidth(dib);
    // The pixel list is indexed with w entries per row, without padding.
    return dibkit_test::grey_buffer(w, GetDibHeight(dib),
                                    [&](int x, int y) { return p[std::size_t(y * w + x)]; });
}

TEST(BoxBlurDib, AveragesTheInteriorAndCopiesTheBorder) {
    const Buffer src = pattern(8, 8);
    Block image = block_of(src);
    Block blurred(BoxBlurDib(image.get(), 1));
    ASSERT_TRUE(blurred);
    const Buffer got = buffer_of(blurred.get());
    EXPECT_EQ(got.bytes, box_reference(src, 1).bytes);
    // Rows 2..5 and columns 2..6 only: row 1, row 6 and column 1 keep the image.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(got.at(k, 1), src.at(k, 1));
        EXPECT_EQ(got.at(k, 6), src.at(k, 6));
        EXPECT_EQ(got.at(1, k), src.at(1, k));
    }
    // Column 6 is the last one blurred; its window covers columns 5..7, up to the image's edge.
    EXPECT_EQ(got.at(6, 3), window_mean(src, 6, 3, 1));
    EXPECT_EQ(dibkit_test::pixels(image.get()),
              dibkit_test::pixels(block_of(src).get())); // source untouched
}

TEST(BoxBlurDib, LimitsTheRadius) {
    // The shorter side sets the limit: 8 pixels hold a window of 2 * 3 + 1 = 7, and 2 pixels hold
    // only radius 0.
    EXPECT_EQ(dibkit::box_blur_radius(100, 8, 8), 3);
    EXPECT_EQ(dibkit::box_blur_radius(20000, 30000, 30000), 10921);
    EXPECT_EQ(dibkit::box_blur_radius(5, 2, 9), 0);
    const Buffer src = pattern(8, 8);
    Block image = block_of(src);
    Block wide(BoxBlurDib(image.get(), 100));
    // With radius 3 an 8 by 8 image has no processed rows (4..3), so the expected result is a
    // plain copy.
    EXPECT_EQ(buffer_of(wide.get()).bytes, box_reference(src, 3).bytes);
    EXPECT_FALSE(BoxBlurDib(image.get(), 0));
    Block thin = dibkit_test::grey_image(2, 50, [](int, int) { return BYTE(3); });
    EXPECT_FALSE(BoxBlurDib(thin.get(), 3)); // radius comes out 0
}

TEST(BoxBlurDib, LargeRadiiOnBrightImagesDoNotOverflow) {
    // 401 rows of 255 in a column sum no longer fit 16 bits.
    Block white = dibkit_test::grey_image(501, 501, [](int, int) { return BYTE(255); });
    Block blurred(BoxBlurDib(white.get(), 200));
    ASSERT_TRUE(blurred);
    // ASSERT stops at the first wrong pixel instead of reporting up to 251001 of them.
    for (BYTE v : dibkit_test::pixels(blurred.get())) ASSERT_EQ(v, 255);
}

Buffer unsharp_reference(const Buffer& src, int r) {
    Buffer out(src);
    for (int y = 0; y < src.view.height; ++y)
        for (int x = 0; x < src.view.width; ++x) {
            if (!processed(src, x, y, r)) continue;
            const int v = src.at(x, y), m = window_mean(src, x, y, r);
            // The integer division truncates toward zero, so both directions move alike: v = 100,
            // m = 90 gives 113, and v = 90, m = 100 gives 77.
            out.at(x, y) = std::uint8_t(std::clamp(v + 4 * (v - m) / 3, 0, 255));
        }
    return out;
}

TEST(UnsharpDib, SharpensByFourThirdsOfTheDifference) {
    struct Case {
        int w, h;
        UINT radius;
        int effective;
    };
    // The last column is the radius the filter must really use. Radius 29 on 60 rows leaves no row
    // to process, so that case expects an unchanged image; radius 73 on 160 rows still processes
    // rows 74..85. The last case expects 258 to act as 2.
    const Case cases[] = {{8, 8, 1, 1},
                          {100, 60, 6, 6},
                          {100, 60, 200, 29},
                          {200, 160, 100, 73},
                          {40, 40, 256 + 2, 2}};
    for (const auto& c : cases) {
        const Buffer src = pattern(c.w, c.h, c.w);
        Block image = block_of(src);
        ASSERT_NE(UnsharpDib(image.get(), c.radius), 0);
        EXPECT_EQ(buffer_of(image.get()).bytes, unsharp_reference(src, c.effective).bytes)
            << c.radius;
    }
}

Buffer threshold_reference(const Buffer& src, int r, double gain, double threshold) {
    const Buffer smooth = box_reference(src, 3);
    Buffer stage(src);
    // Rows outside this range keep the unsmoothed source in stage. Inside it, columns that are not
    // processed take the smoothed level.
    for (int y = r + 1; y < src.view.height - r - 1; ++y)
        for (int x = 0; x < src.view.width; ++x) {
            const int o = smooth.at(x, y);
            int v = o;
            if (processed(src, x, y, r)) {
                const int d = o - window_mean(smooth, x, y, r);
                // The limit at 0 makes the dead band: with gain 1.5 and threshold 3, d = 4 adds 3,
                // while d = 1 would give -1 and adds nothing.
                if (d > 0) v = o + int(std::max(0.0, std::trunc(gain * d - threshold)));
                // Negative differences use the truncated gain, so the sides are not symmetric:
                // with gain 1.5 and threshold 3, d = -4 gives -4 + 3 = -1.
                if (d < 0) v = o + int(std::min(0.0, std::trunc(std::trunc(gain) * d + threshold)));
            }
            stage.at(x, y) = std::uint8_t(std::clamp(v, 0, 255));
        }
    return box_reference(stage, 1);
}

TEST(ThresholdUnsharpDib, SharpensAboveTheDeadBandBetweenTwoSmoothings) {
    struct Case {
        double radius, gain, threshold;
    };
    // The fractional gains tell the two sign rules apart, which whole gains cannot, and 15.9
    // checks that the radius is truncated to 15.
    for (const Case c : {Case{8, 5, 3}, Case{3, 1.5, 3}, Case{15.9, 10, 8}, Case{4, 3.7, 1.7}}) {
        const Buffer src = pattern(40, 36, 7);
        Block image = block_of(src);
        ASSERT_EQ(ThresholdUnsharpDib(image.get(), c.radius, c.gain, c.threshold), 1);
        EXPECT_EQ(buffer_of(image.get()).bytes,
                  threshold_reference(src, int(c.radius), c.gain, c.threshold).bytes)
            << c.radius << " " << c.gain << " " << c.threshold;
    }
}

TEST(ThresholdUnsharpDib, DoesNothingForRadiusZeroOrTinyImages) {
    const Buffer src = pattern(40, 36);
    Block image = block_of(src);
    // Radius 0.5 truncates to 0, so the call reports 0 and even the first smoothing must not have
    // touched the image.
    EXPECT_EQ(ThresholdUnsharpDib(image.get(), 0.5, 5, 3), 0);
    EXPECT_EQ(buffer_of(image.get()).bytes, src.bytes);
    Block tiny = dibkit_test::grey_image(2, 2, [](int x, int) { return BYTE(x * 100); });
    EXPECT_EQ(ThresholdUnsharpDib(tiny.get(), 8, 5, 3), 0);
    EXPECT_EQ(dibkit_test::grey_at(tiny.get(), 1, 1), 100);
}

TEST(BoxFilters, RefuseColourImages) {
    Block colour = dibkit_test::rgb_image(20, 20, [](int, int) {
        return std::array<std::uint8_t, 3>{1, 2, 3};
    });
    EXPECT_FALSE(BoxBlurDib(colour.get(), 1));
    EXPECT_EQ(UnsharpDib(colour.get(), 3), 0);
    EXPECT_EQ(ThresholdUnsharpDib(colour.get(), 8, 5, 3), 0);
    // The unsharp calls work in place, so a refusal must also leave the pixels as they were.
    EXPECT_EQ(dibkit_test::rgb_at(colour.get(), 5, 5), (std::array<std::uint8_t, 3>{1, 2, 3}));
}

} // namespace
