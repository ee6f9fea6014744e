/*
 * Tests the bicubic and sinc resamplers by comparing them with slow reference versions that sum
 * every tap of each target pixel directly. The bicubic must agree with its reference byte for
 * byte, whatever strip width or part of the target is asked for. The sinc works in floating point,
 * so its interior may differ by one level while its copied margins must match exactly.
 * Hand-computed levels, flat images and refused calls cover what a comparison with a reference
 * could miss. The references depend on the library only for the cubic weight table, which the
 * first test checks on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "dibkit/resample.h"
#include "packed_dib.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;
using dibkit_test::Buffer;

// The weights are fixed point with 256 for 1. A phase that summed to anything else would brighten
// or darken flat areas.
TEST(CubicWeights, EveryPhaseSumsTo256) {
    const auto& w = dibkit::cubic_weights();
    for (int p = 0; p < 256; ++p) ASSERT_EQ(w[p][0] + w[p][1] + w[p][2] + w[p][3], 256) << p;
    // At phase 0 the whole weight sits in slot 2, the pixel at the sampled position itself, so
    // unscaled axes are copied unchanged.
    EXPECT_EQ(w[0], (std::array<std::int32_t, 4>{0, 0, 256, 0}));
    EXPECT_EQ(w[64], (std::array<std::int32_t, 4>{-12, 76, 228, -36})); // t = 1/4
    EXPECT_EQ(w[128], (std::array<std::int32_t, 4>{-32, 160, 160, -32}));
}

// The bicubic sum written straight from its definition, one target pixel at
// a time over the 4 x 4 taps, with the border rule for taps outside.
struct Taps {
    std::int64_t index[4];
    std::int32_t weight[4];
};
// Finds the four source pixels and weights along one axis. The same function serves rows and
// columns, which keeps the border rule identical for both.
Taps taps_of(std::int64_t x, std::int64_t source, std::int64_t target) {
    // The source position in 1/256 pixels, rounded down: x = 3 from 8 to 16 columns gives u = 384,
    // which is index 1 at phase 128. As x is below target, the index never passes the last source
    // pixel.
    const std::int64_t u = x * 256 * source / target;
    const std::int64_t i = u / 256;
    const auto& w = dibkit::cubic_weights()[u % 256];
    // The table runs from the farthest tap on the right to the one on the left, so the weights are
    // taken in reverse to match ascending indices.
    Taps t{{i - 1, i, i + 1, i + 2}, {w[3], w[2], w[1], w[0]}};
    const std::int64_t last = source - 1;
    for (int k = 0; k < 4; ++k) {
        if (t.index[k] >= 0 && t.index[k] <= last) continue;
        // A weight outside the image moves to the centre tap, except that the tap two to the right
        // goes to its neighbour at i + 1 when that one exists. The total stays 256 either way.
        const int to = (k == 3 && i + 1 <= last) ? 2 : 1;
        t.weight[to] += t.weight[k];
        t.weight[k] = 0;
        // The emptied tap has weight 0 but is still read by the sum, so its index must point
        // inside the image.
        t.index[k] = i;
    }
    return t;
}
// Rows and columns are summed in one step without rounding in between, so the fixed-point scale is
// 256 x 256 and the result is shifted down by 16.
Buffer reference_bicubic(const Buffer& src, int tw, int th) {
    const int bytes = src.view.bytes_per_pixel;
    Buffer out(tw, th, bytes);
    for (int y = 0; y < th; ++y) {
        const Taps ry = taps_of(y, src.view.height, th);
        for (int x = 0; x < tw; ++x) {
            const Taps rx = taps_of(x, src.view.width, tw);
            for (int c = 0; c < bytes; ++c) {
                std::int64_t sum = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        sum +=
                            std::int64_t{ry.weight[j]} * rx.weight[i] *
                            src.at(static_cast<int>(rx.index[i]), static_cast<int>(ry.index[j]), c);
                // Negative weights can push the sum below 0 or to 256 levels and more; the clamp
                // must come before the narrowing cast, which would otherwise wrap.
                out.at(x, y, c) = sum < 0            ? 0
                                  : sum >= (1 << 24) ? 255
                                                     : static_cast<std::uint8_t>(sum >> 16);
            }
        }
    }
    return out;
}

TEST(Bicubic, RampGivesTheHandComputedLevels) {
    // Source columns 0, 10, ..., 70; twice as wide, same height (row phase 0).
    Buffer ramp = dibkit_test::grey_buffer(8, 3, [](int x, int) { return std::uint8_t(10 * x); });
    Buffer step =
        dibkit_test::grey_buffer(8, 3, [](int x, int) { return std::uint8_t(x < 4 ? 0 : 255); });
    Buffer ramp_out(16, 3, 1), step_out(16, 3, 1);
    ASSERT_TRUE(dibkit::resample_bicubic(ramp.view, ramp_out.view));
    ASSERT_TRUE(dibkit::resample_bicubic(step.view, step_out.view));
    struct Case {
        int x, ramp, step;
    };
    // Odd x lands on phase 128 of index x / 2. For x = 13 the taps are 50, 60 and 70 with weights
    // -32, 160 and 160 - 32: 16960 / 256 = 66.25, cut to 66. For x = 15 they are 60 and 70 with
    // -32 and 288: 18240 / 256 = 71.25, cut to 71.
    const Case cases[] = {
        {0, 0, 0},     // phase 0 at index 0
        {1, 3, 0},     // index 0, half phase: the weight before it joins the centre
        {3, 15, 0},    // interior, half phase: -32, 160, 160, -32
        {5, 25, 0},    // the step's undershoot clamps to 0
        {7, 35, 127},  // half way up the step
        {9, 45, 255},  // overshoot clamps to 255
        {13, 66, 255}, // second-to-last index: the weight after the end joins the next tap
        {14, 70, 255}, // last index, phase 0
        {15, 71, 255}, // last index: both weights after the end join the centre
    };
    for (const auto& c : cases) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(ramp_out.at(c.x, y), c.ramp) << c.x;
            EXPECT_EQ(step_out.at(c.x, y), c.step) << c.x;
        }
    }
}

TEST(Bicubic, MatchesTheDefinitionEverywhere) {
    const std::pair<int, int> sizes[] = {{29, 7}, {6, 17}, {13, 11}, {1, 1}, {40, 3}, {2, 2}};
    for (int bytes : {1, 3}) {
        // Sources one and two columns wide have fewer pixels than the four taps, so the border
        // rule applies at every column.
        for (const auto& [w, h] : {std::pair{13, 11}, std::pair{1, 5}, std::pair{2, 9}}) {
            Buffer src(w, h, bytes);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < bytes; ++c) src.at(x, y, c) = dibkit_test::noise(x, y, c);
            // Made in one strip of columns, and in strips that split it.
            for (const auto& [tw, th] : sizes) {
                for (std::int64_t strip :
                     {dibkit::kBicubicStripColumns, std::int64_t{1}, std::int64_t{4}}) {
                    Buffer out(tw, th, bytes);
                    ASSERT_TRUE(dibkit::resample_bicubic(src.view, out.view, strip));
                    // Whole buffers are compared, padding included. Both start zeroed, so a write
                    // into the padding fails the test as well.
                    EXPECT_EQ(out.bytes, reference_bicubic(src, tw, th).bytes)
                        << w << "x" << h << " -> " << tw << "x" << th << " bytes " << bytes
                        << " strip " << strip;
                }
            }
        }
    }
}

// A part of the target is made pixel for pixel as the whole resampling
// makes it, and nothing outside it is written.
TEST(Bicubic, APartOfTheTargetIsTheWholeResamplingsPart) {
    struct Case {
        int w, h, tw, th;
        dibkit::PixelRect part;
    };
    // The clipped case asks for columns -4 to 45 and rows 30 to 38 of a 39 x 33 target, which
    // leaves columns 0 to 38 and rows 30 to 32 to be written.
    const Case cases[] = {
        {13, 11, 26, 22, {0, 0, 26, 5}},   // top rows
        {13, 11, 26, 22, {0, 17, 26, 5}},  // bottom rows
        {13, 11, 26, 22, {0, 4, 3, 14}},   // left columns
        {13, 11, 26, 22, {21, 4, 5, 14}},  // right columns
        {13, 11, 52, 44, {7, 9, 30, 20}},  // inside
        {13, 11, 39, 33, {-4, 30, 50, 9}}, // clipped to the target
        {6, 17, 20, 40, {3, 3, 0, 10}},    // empty
    };
    for (int bytes : {1, 3}) {
        for (const Case& c : cases) {
            Buffer src(c.w, c.h, bytes);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    for (int k = 0; k < bytes; ++k) src.at(x, y, k) = dibkit_test::noise(x, y, k);
            Buffer whole(c.tw, c.th, bytes);
            ASSERT_TRUE(dibkit::resample_bicubic(src.view, whole.view));
            for (std::int64_t strip : {dibkit::kBicubicStripColumns, std::int64_t{4}}) {
                Buffer part(c.tw, c.th, bytes);
                // The filler shows which pixels were touched: outside the part it has to survive.
                std::fill(part.bytes.begin(), part.bytes.end(), std::uint8_t{0xA5});
                ASSERT_TRUE(dibkit::resample_bicubic_part(src.view, part.view, c.part, strip));
                for (int y = 0; y < c.th; ++y)
                    for (int x = 0; x < c.tw; ++x) {
                        // The part is half open and given in target coordinates. The loops stay
                        // within the target, so a part reaching beyond it needs no clipping here.
                        const bool inside = x >= c.part.x && x < c.part.x + c.part.width &&
                                            y >= c.part.y && y < c.part.y + c.part.height;
                        for (int k = 0; k < bytes; ++k)
                            ASSERT_EQ(part.at(x, y, k), inside ? whole.at(x, y, k) : 0xA5)
                                << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th << " at "
                                << x << "," << y << " bytes " << bytes << " strip " << strip;
                    }
            }
        }
    }
}

// A flat level survives because the weights total 65536 in two dimensions: 77 x 65536 >> 16 is 77
// again. The colour case shrinks the width while it enlarges the height.
TEST(Bicubic, FlatStaysFlatAndEveryPixelIsFilled) {
    Block flat = dibkit_test::grey_image(5, 5, [](int, int) { return BYTE(77); });
    Block target(NewDib(6, 6, 8));
    Block colour = dibkit_test::rgb_image(7, 5, [](int, int) {
        return std::array<std::uint8_t, 3>{1, 128, 255};
    });
    Block colour_target(NewDib(3, 11, 24));
    ASSERT_EQ(ResampleBicubic(flat.get(), target.get()), 1);
    ASSERT_EQ(ResampleBicubic(colour.get(), colour_target.get()), 1);
    for (BYTE v : dibkit_test::pixels(target.get())) ASSERT_EQ(v, 77);
    const auto c = dibkit_test::pixels(colour_target.get());
    // Rows arrive without padding, so steps of three bytes stay aligned to pixels across row ends.
    for (std::size_t i = 0; i < c.size(); i += 3)
        ASSERT_EQ((std::array{c[i], c[i + 1], c[i + 2]}), (std::array<BYTE, 3>{1, 128, 255}));
    EXPECT_EQ(ResampleBicubic(flat.get(), colour_target.get()), 0); // depths differ
}

// The sinc reduction straight from its definition: the normalised 2-D kernel
// summed over the taps around the centre.
Buffer reference_sinc(const Buffer& src, int tw, int th, int& margin_x, int& margin_y) {
    const double sx = double(src.view.width) / tw, sy = double(src.view.height) / th;
    // Taps on one side of the centre, the centre included. The 2 is the factor the callers pass to
    // the resampler and has to change with it. Halving gives 4 taps, offsets -3 to 3, and a margin
    // of int(4 / 2) + 1 = 3.
    const int nx = int(2 * sx), ny = int(2 * sy);
    margin_x = int(nx / sx) + 1;
    margin_y = int(ny / sy) + 1;
    const auto factor = [](int k, double s) {
        // At k = 0 the quotient would be 0 / 0; its limit is 1 / s.
        return k == 0 ? 1.0 / s : std::sin(k * std::numbers::pi / s) / (k * std::numbers::pi);
    };
    std::vector<double> kernel(std::size_t(nx * ny));
    double total = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double k = factor(j, sy) * factor(i, sx);
            kernel[std::size_t(j * nx + i)] = k;
            // Only the quadrant with offsets of 0 and above is stored. Mirroring uses the centre
            // once, a tap on an axis twice and any other four times, so the total has to count
            // them that way for the weights to sum to 1.
            total += k * (j == 0 && i == 0 ? 1 : (j == 0 || i == 0) ? 2 : 4);
        }
    const int bytes = src.view.bytes_per_pixel;
    Buffer out(tw, th, bytes);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            for (int c = 0; c < bytes; ++c) {
                const int cx = int(x * sx), cy = int(y * sy);
                // Within the margins the kernel could reach outside the source, so those pixels
                // are nearest copies instead. At half size, x = 3 has its centre at 6 and reads
                // from column 3 up.
                const bool interior = y >= margin_y && y <= th - 1 - margin_y && x >= margin_x &&
                                      x <= tw - 1 - margin_x;
                if (!interior) {
                    out.at(x, y, c) = src.at(cx, cy, c);
                    continue;
                }
                double sum = 0;
                for (int j = -(ny - 1); j < ny; ++j)
                    for (int i = -(nx - 1); i < nx; ++i)
                        sum += kernel[std::size_t(std::abs(j) * nx + std::abs(i))] / total *
                               src.at(cx + i, cy + j, c);
                out.at(x, y, c) = sum < 0 ? 0 : sum > 255 ? 255 : std::uint8_t(sum);
            }
    return out;
}

TEST(Sinc, MatchesTheDefinitionWithinOneLevel) {
    // The 60 x 45 target reduces the axes by different ratios, 1.67 and 2, which gives margins of
    // 2 columns and 3 rows and would expose swapped axes.
    const std::pair<int, int> targets[] = {{50, 50}, {30, 30}, {41, 41}, {12, 12}, {60, 45}};
    for (int bytes : {1, 3}) {
        Buffer src(100, 90, bytes);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 100; ++x)
                for (int c = 0; c < bytes; ++c)
                    src.at(x, y, c) = std::uint8_t((x * 7 + y * 3 + 50 * c) % 256 / 2 +
                                                   dibkit_test::noise(x, y, c) / 2);
        for (const auto& [tw, th] : targets) {
            Buffer out(tw, th, bytes);
            ASSERT_EQ(dibkit::resample_sinc(src.view, out.view, 2.0), dibkit::SincOutcome::filled)
                << tw;
            int mx = 0, my = 0;
            const Buffer expected = reference_sinc(src, tw, th, mx, my);
            int differing = 0;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    for (int c = 0; c < bytes; ++c) {
                        const int d = int(out.at(x, y, c)) - int(expected.at(x, y, c));
                        // Truncating a sum that lies next to a whole number can fall on either
                        // side of it, so one level of difference is allowed.
                        ASSERT_LE(std::abs(d), 1) << tw << " at " << x << "," << y;
                        differing += d != 0;
                        const bool margin = y < my || y > th - 1 - my || x < mx || x > tw - 1 - mx;
                        if (margin) ASSERT_EQ(d, 0) << "margins are plain copies";
                    }
            // Such cases have to stay rare: at most one byte in a hundred, 25 for a grey 50 x 50
            // target. This catches a steady offset that the one-level limit would let through.
            EXPECT_LE(differing, bytes * tw * th / 100) << tw;
        }
    }
}

// The kernel sums to 1, so a flat grey comes out as itself: the double sum
// lands a rounding error below the level (16 x 0.99999... for a 480 x 640
// image fitted into 468 x 625) and must not be truncated a level down.
TEST(Sinc, FlatStaysFlat) {
    const std::pair<int, int> reductions[] = {{468, 625}, {471, 628}, {300, 400}, {333, 444}};
    for (const auto& [tw, th] : reductions) {
        Buffer out(tw, th, 1);
        int wrong = 0, first_wrong = -1;
        for (int level = 0; level < 256; ++level) {
            Buffer src(480, 640, 1);
            for (int y = 0; y < 640; ++y)
                for (int x = 0; x < 480; ++x) src.at(x, y, 0) = std::uint8_t(level);
            ASSERT_EQ(dibkit::resample_sinc(src.view, out.view, 2.0), dibkit::SincOutcome::filled);
            // Every seventh row and column is enough for a flat image and keeps the 256 levels per
            // size affordable. Row and column 0 belong to the copied margins.
            for (int y = 0; y < th; y += 7)
                for (int x = 0; x < tw; x += 7)
                    if (out.at(x, y, 0) != level) {
                        ++wrong;
                        if (first_wrong < 0) first_wrong = level;
                    }
        }
        EXPECT_EQ(wrong, 0) << tw << " x " << th << ", first at level " << first_wrong;
    }
}

TEST(Sinc, HalvingTakesFourTapsAndMarginsOfThree) {
    Block src =
        dibkit_test::grey_image(1000, 1000, [](int x, int y) { return dibkit_test::noise(x, y); });
    Block dst(NewDib(500, 500, 8));
    ASSERT_EQ(ResampleSinc(src.get(), dst.get(), 2.0), 1);
    // Nearest copies in rows and columns 0..2 and 497..499, filtered inside.
    for (int k : {0, 1, 2, 497, 498, 499}) {
        EXPECT_EQ(dibkit_test::grey_at(dst.get(), k, 250), dibkit_test::noise(2 * k, 500));
        EXPECT_EQ(dibkit_test::grey_at(dst.get(), 250, k), dibkit_test::noise(500, 2 * k));
    }
    // Filtered noise can equal the centre pixel by chance, so a few matches are accepted. Plain
    // copying would give all 494.
    int copies = 0;
    for (int k = 3; k < 497; ++k)
        copies += dibkit_test::grey_at(dst.get(), k, 250) == dibkit_test::noise(2 * k, 500);
    EXPECT_LT(copies, 50);
}

TEST(Sinc, RefusesOrSkipsWithoutWriting) {
    Block src = dibkit_test::grey_image(100, 100, [](int x, int y) { return BYTE(x + y); });
    Block colour = dibkit_test::rgb_image(100, 100, [](int, int) {
        return std::array<std::uint8_t, 3>{1, 2, 3};
    });
    // Looks at pixels only, as the padding is left out of what it reads.
    const auto untouched = [](HGLOBAL dib) {
        for (BYTE v : dibkit_test::pixels(dib))
            if (v != 0xAB) return false;
        return true;
    };
    const auto marked = [](LONG w, LONG h, WORD bpp) {
        Block b(NewDib(w, h, bpp));
        std::memset(LockDibBits(b.get()), 0xAB,
                    packed_dib::row_stride(w, bpp) * static_cast<std::size_t>(h));
        UnlockDib(b.get());
        return b;
    };
    // The source handle is only borrowed; src and colour own the blocks and outlive the table.
    struct Case {
        const char* what;
        HGLOBAL source;
        LONG w, h;
        WORD bpp;
        double factor;
        BOOL result;
    };
    // Result 0 marks a refusal, 1 a target that is no reduction and is skipped; neither may write.
    // With factor 10 the 12 x 12 target has margins of int(83 / 8.33) + 1 = 10, so no interior
    // pixel remains.
    const Case cases[] = {
        {"9 pixels wide", src.get(), 9, 50, 8, 2.0, 0},
        {"factor 0", src.get(), 50, 50, 8, 0.0, 0},
        {"depths differ", colour.get(), 50, 50, 8, 2.0, 0},
        {"no interior", src.get(), 12, 12, 8, 10.0, 0},
        {"wider", src.get(), 120, 50, 8, 2.0, 1},
        {"same size", src.get(), 100, 100, 8, 2.0, 1},
    };
    for (const auto& c : cases) {
        Block dst = marked(c.w, c.h, c.bpp);
        EXPECT_EQ(ResampleSinc(c.source, dst.get(), c.factor), c.result) << c.what;
        EXPECT_TRUE(untouched(dst.get())) << c.what;
    }
}

} // namespace
