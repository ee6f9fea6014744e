// The YUY2 and 24-bit conversions against the formulas written out here
// with floating floor division instead of the library's tables, over every
// input value, and the row converters' reach: converted pairs only, odd last
// pixels and row padding left as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "pixel_convert.h"

namespace camcapture {
namespace {

// Checks the conversions between YUY2 and 24-bit pixels against reference functions that reach the
// same numbers another way. The single-pixel functions are compared over all byte triples, and the
// row test judges whole buffers with the same references, including bytes that must stay
// untouched. The references rest on floor_div, which rounds towards minus infinity where integer
// division rounds towards zero. The detour through double is exact, since the numerators stay far
// below 2^53 and the divisor is a power of two.
long floor_div(long value, long divisor) {
    return static_cast<long>(std::floor(static_cast<double>(value) / static_cast<double>(divisor)));
}

// The cap comes before the cast because 1.164 * x can pass 255. The fraction is dropped, not
// rounded: x = 218 gives 253.75 and so 253.
BYTE reference_clamp(long x) {
    const double scaled = 1.164 * static_cast<double>(x);
    if (scaled < 0) return 0;
    return static_cast<BYTE>(std::trunc(std::min(scaled, 255.0)));
}

// Doubling the chroma and taking off 255 centres it on 127.5, so 128 is not quite neutral. At 235,
// 128, 128 the green sum is -1910, which floors to -1 and leaves 218 to be scaled; rounding
// towards zero would leave 219. Green's two products share one rounding.
Bgr reference_rgb(int y, int u, int v) {
    const long du = 2 * u - 255, dv = 2 * v - 255;
    const long red_term = floor_div(dv * 45941 + 32768, 65536);
    const long blue_term = floor_div(du * 58065 + 32768, 65536);
    const long green_term = floor_div(du * -11277 + 32768 + dv * -23401, 65536);
    return {reference_clamp(y + blue_term - 16), reference_clamp(y + green_term - 16),
            reference_clamp(y + red_term - 16)};
}

// The luma weights add up to 65536 and those of u and v to 0, so white gives 255 and greys keep
// 128. The offset 8388608 is exactly 128 * 65536: pure red already reaches 255.5 in v, and a
// rounding half on top would make 256, which wraps to 0.
Yuv reference_yuv(int b, int g, int r) {
    return {static_cast<BYTE>(floor_div(19595L * r + 38470L * g + 7471L * b + 32768, 65536)),
            static_cast<BYTE>(floor_div(-11059L * r - 21709L * g + 32768L * b + 8388608, 65536)),
            static_cast<BYTE>(floor_div(32768L * r - 27439L * g - 5329L * b + 8388608, 65536))};
}

TEST(PixelConvert, KnownColours) {
    struct Case {
        int y, u, v;
        Bgr expected;
    };
    const Case cases[] = {
        {16, 128, 128, {1, 0, 1}},        {235, 128, 128, {255, 253, 255}},
        {128, 128, 128, {131, 129, 131}}, {81, 90, 240, {0, 0, 255}},
        {145, 54, 34, {0, 255, 0}},       {41, 240, 110, {255, 0, 0}},
        {0, 0, 0, {0, 138, 0}},           {255, 255, 255, {255, 121, 255}},
    };
    for (const auto& c : cases) {
        const Bgr got =
            YuvToRgbPixel(static_cast<BYTE>(c.y), static_cast<BYTE>(c.u), static_cast<BYTE>(c.v));
        EXPECT_EQ(got, c.expected) << c.y << "," << c.u << "," << c.v << " -> " << int(got.blue)
                                   << "," << int(got.green) << "," << int(got.red);
    }
    EXPECT_EQ(RgbToYuvPixel(0, 0, 0), (Yuv{0, 128, 128}));
    EXPECT_EQ(RgbToYuvPixel(255, 255, 255), (Yuv{255, 128, 128}));
    EXPECT_EQ(RgbToYuvPixel(0, 0, 255), (Yuv{76, 84, 255}));
}

TEST(PixelConvert, EveryYuvAndEveryBgrMatchTheFormulas) {
    long yuv_mismatches = 0, rgb_mismatches = 0;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 256; ++c) {
                const auto ba = static_cast<BYTE>(a), bb = static_cast<BYTE>(b),
                           bc = static_cast<BYTE>(c);
                // The && lets the counter rise on mismatches alone. At most five are printed, but
                // the total still counts them all.
                if (!(YuvToRgbPixel(ba, bb, bc) == reference_rgb(a, b, c)) && yuv_mismatches++ < 5)
                    ADD_FAILURE() << "YUV " << a << "," << b << "," << c;
                if (!(RgbToYuvPixel(ba, bb, bc) == reference_yuv(a, b, c)) && rgb_mismatches++ < 5)
                    ADD_FAILURE() << "BGR " << a << "," << b << "," << c;
            }
    EXPECT_EQ(yuv_mismatches, 0);
    EXPECT_EQ(rgb_mismatches, 0);
}

// Neighbouring bytes differ by 151 modulo 256, an odd step, so a value returns only after 256
// bytes and a shifted read shows up.
std::vector<BYTE> numbered(std::size_t n, int seed) {
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>((i * 37 + static_cast<std::size_t>(seed)) * 11);
    return v;
}

TEST(PixelConvert, RowConvertersTouchOnlyWholePairs) {
    constexpr int kHeight = 3;
    constexpr BYTE kUnwritten = 0xA5;
    for (const int width : {1, 2, 7, 640}) {
        SCOPED_TRACE(width);
        const std::size_t rgb_row = Rgb24RowBytes(width), yuv_row = Yuy2RowBytes(width);
        EXPECT_EQ(rgb_row % 4, 0u);
        EXPECT_EQ(yuv_row % 4, 0u);

        const auto yuy2 = numbered(yuv_row * kHeight, width);
        std::vector<BYTE> rgb(rgb_row * kHeight + 8, kUnwritten);
        EXPECT_EQ(ConvertYuy2ToRgb24(rgb.data(), yuy2.data(), width, kHeight), 0);

        const auto source = numbered(rgb_row * kHeight, width + 1);
        std::vector<BYTE> back(yuv_row * kHeight + 8, kUnwritten);
        EXPECT_EQ(ConvertRgb24ToYuy2(source.data(), back.data(), width, kHeight), 0);

        for (int row = 0; row < kHeight; ++row) {
            const BYTE* s = yuy2.data() + row * yuv_row;
            const BYTE* d = rgb.data() + row * rgb_row;
            const BYTE* rs = source.data() + row * rgb_row;
            const BYTE* rd = back.data() + row * yuv_row;
            for (int x = 0; x < width / 2 * 2; ++x) {
                // Four bytes hold two pixels as Y, U, Y, V. For x = 5 the pair starts at byte 8
                // and the luma is its byte 2.
                const BYTE* pair = s + x / 2 * 4;
                const Bgr want = reference_rgb(pair[x % 2 * 2], pair[1], pair[3]);
                ASSERT_EQ((Bgr{d[3 * x], d[3 * x + 1], d[3 * x + 2]}), want)
                    << "row " << row << " x " << x;
            }
            for (int p = 0; p < width / 2; ++p) {
                const BYTE* px = rs + 6 * p;
                const Yuv first = reference_yuv(px[0], px[1], px[2]);
                const Yuv second = reference_yuv(px[3], px[4], px[5]);
                // The chroma of a pair comes from its second pixel alone, without averaging.
                ASSERT_EQ((std::vector<BYTE>(rd + 4 * p, rd + 4 * p + 4)),
                          (std::vector<BYTE>{first.y, second.u, second.y, second.v}))
                    << "row " << row << " pair " << p;
            }
            // Width 7 has three whole pairs, so this starts at byte 18 and covers the seventh
            // pixel and the padding. Width 1 has no pair, so its whole row must stay unwritten.
            for (std::size_t i = static_cast<std::size_t>(width / 2) * 6; i < rgb_row; ++i)
                ASSERT_EQ(d[i], kUnwritten) << "row " << row << " byte " << i;
            for (std::size_t i = static_cast<std::size_t>(width / 2) * 4; i < yuv_row; ++i)
                ASSERT_EQ(rd[i], kUnwritten) << "row " << row << " byte " << i;
        }
        EXPECT_EQ(rgb.back(), kUnwritten);
        EXPECT_EQ(back.back(), kUnwritten);
    }
}

TEST(PixelConvert, BlockCopyMovesExactlyTheCount) {
    // The counts include zero, both sides of 64 and a length that leaves a remainder of 2 after
    // blocks of 64.
    for (const std::size_t n : {0u, 1u, 63u, 64u, 130u, 1920u}) {
        SCOPED_TRACE(n);
        const auto source = numbered(n + 4, 3);
        std::vector<BYTE> destination(n + 4, 0xEE);
        BlockCopy(destination.data(), source.data(), n);
        EndBlockCopies();
        EXPECT_TRUE(
            std::equal(source.begin(), source.begin() + static_cast<long>(n), destination.begin()));
        EXPECT_EQ(std::count(destination.begin() + static_cast<long>(n), destination.end(), 0xEE),
                  4);
    }
}

} // namespace
} // namespace camcapture
