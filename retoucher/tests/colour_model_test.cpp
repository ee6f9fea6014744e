// The colour model's exact integer values: conversions both ways, the
// contrast table, and whole-bitmap adjustments over odd widths with padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "colour_model.h"
#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"

namespace {

using rtest::Block;
using Rgb = std::array<int, 3>;

// The two directions have separate tables because the integer maths loses a little each way: grey
// 128 becomes lightness 126, and lightness 126 comes back as 127.
TEST(ColourModel, ConversionsBothWays) {
    struct Case {
        Rgb rgb;
        // Order is hue, lightness, saturation, each on a scale up to 252; a third of the hue
        // circle is 84, which puts green at 84 and blue at 168.
        Rgb hls;
    };
    // Greys, black and white have no hue of their own and are expected to report 168 with
    // saturation 0.
    for (const Case& c : {Case{{255, 0, 0}, {0, 126, 252}}, Case{{128, 128, 128}, {168, 126, 0}},
                          Case{{200, 100, 100}, {0, 148, 120}}, Case{{30, 60, 90}, {147, 59, 126}},
                          Case{{10, 200, 40}, {91, 104, 228}}, Case{{0, 0, 0}, {168, 0, 0}},
                          Case{{255, 255, 255}, {168, 252, 0}}}) {
        // No expected value is 9, so an output that the conversion leaves unwritten fails the
        // comparison.
        WORD h = 9, l = 9, s = 9;
        RgbToHls(c.rgb[0], c.rgb[1], c.rgb[2], &h, &l, &s);
        EXPECT_EQ((Rgb{h, l, s}), c.hls) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    }
    struct Back {
        Rgb hls;
        Rgb rgb;
    };
    for (const Back& c :
         {Back{{0, 126, 252}, {255, 0, 0}}, Back{{84, 126, 252}, {0, 255, 0}},
          Back{{168, 126, 252}, {0, 0, 255}}, Back{{168, 126, 0}, {127, 127, 127}},
          Back{{127, 126, 252}, {0, 249, 255}}, Back{{0, 252, 0}, {255, 255, 255}}}) {
        BYTE r, g, b;
        HlsToRgb(c.hls[0], c.hls[1], c.hls[2], &r, &g, &b);
        EXPECT_EQ((Rgb{r, g, b}), c.rgb) << c.hls[0] << "," << c.hls[1] << "," << c.hls[2];
    }
    // One channel wraps a hue below 0 or above 252 once.
    EXPECT_EQ(HueToRgb(0, 252, -84), HueToRgb(0, 252, 168));
    EXPECT_EQ(HueToRgb(0, 252, 294), HueToRgb(0, 252, 42));
    // Halfway up a ramp 42 wide, a sixth of the hue circle: 10 + (94 - 10) * 21 / 42 = 52.
    EXPECT_EQ(HueToRgb(10, 94, 21), 52);
}

TEST(ColourModel, ContrastTableAtNeutralAndBothEnds) {
    BYTE t[256];
    ASSERT_EQ(MakeContrastLut(t, 128, 128), 1);
    // Neutral is not quite the identity: i * 192 / 191 truncates back to i up to 190 and gives i +
    // 1 from 191 on, until the clamp holds 255.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], std::min(i * 192 / 191, 255)) << i;
    EXPECT_EQ(t[190], 190);
    EXPECT_EQ(t[191], 192);
    EXPECT_EQ(t[254], 255);
    EXPECT_EQ(t[255], 255);

    // Contrast -100 at brightness 0: steep, clamped at both ends.
    MakeContrastLut(t, 256, 128);
    // The division truncates before 128 is taken off: 76 gives 127 - 128, clamped to 0, while 77
    // gives 129 - 128 = 1. At the top, 228 gives 381 - 128 = 253 and 229 gives 383 - 128 = 255.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], std::clamp(i * 320 / 191 - 128, 0, 255)) << i;
    EXPECT_EQ(t[76], 0);
    EXPECT_GT(t[77], 0);
    EXPECT_LT(t[228], 255);
    EXPECT_EQ(t[229], 255);

    // Contrast 100 at brightness 0: flat, 128 to 213.
    MakeContrastLut(t, 0, 128);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i * 64 / 191 + 128) << i;
    EXPECT_EQ(t[0], 128);
    EXPECT_EQ(t[255], 213);
}

// A 3 x 2 picture (rows of 9 bytes padded to 12) with the padding bytes set,
// so that a row written short or long shows.
HGLOBAL picture(const std::vector<Rgb>& pixels) {
    HGLOBAL dib = DibCreate(3, 2, 24);
    retoucher::DibLock lock(dib);
    for (LONG y = 0; y < 2; ++y) {
        BYTE* row = lock.row(y);
        for (int x = 0; x < 3; ++x) {
            const Rgb& p = pixels[y * 3 + x];
            // Pixels are stored blue, green, red, so the red-first triple is written in reverse.
            row[x * 3] = static_cast<BYTE>(p[2]);
            row[x * 3 + 1] = static_cast<BYTE>(p[1]);
            row[x * 3 + 2] = static_cast<BYTE>(p[0]);
        }
        // The filler differs by row, 0xE0 for y = 0 and 0xE1 for y = 1, so a test can tell which
        // row's padding it is looking at.
        for (int k = 9; k < 12; ++k) row[k] = static_cast<BYTE>(0xE0 + y);
    }
    return dib;
}

// Reads pixels in the order picture() takes them, so the two vectors compare directly; padding is
// left out and has to be checked on the raw bytes.
std::vector<Rgb> pixels_of(HGLOBAL dib) {
    retoucher::DibLock lock(dib);
    std::vector<Rgb> out;
    for (LONG y = 0; y < lock.height(); ++y)
        for (LONG x = 0; x < lock.width(); ++x) {
            const BYTE* p = lock.row(y) + x * 3;
            out.push_back({p[2], p[1], p[0]});
        }
    return out;
}

const std::vector<Rgb> kPixels = {{200, 100, 100}, {30, 60, 90},    {255, 0, 0},
                                  {10, 200, 40},   {128, 128, 128}, {0, 0, 0}};

TEST(AdjustDibColours, SettingsAsTable) {
    struct Case {
        const char* what;
        int contrast, brightness, saturation, hue;
        std::vector<Rgb> out;
        // Expected RGB/HLS conversions: none while saturation is 50 and hue is 0, otherwise one
        // for each of the six pixels.
        unsigned long conversions;
    };
    // The contrast table runs even at neutral, which turns 200 into 201, and it runs before the
    // HLS step. The first pixel under "saturation 100 greys" depends on that order: 201, 100, 100
    // has lightness 149, which comes back as 149 * 255 / 252 = 150, whereas 200, 100, 100 has
    // lightness 148 and would give 149.
    const std::vector<Case> cases = {
        {"neutral",
         0,
         0,
         50,
         0,
         {{201, 100, 100}, {30, 60, 90}, {255, 0, 0}, {10, 201, 40}, {128, 128, 128}, {0, 0, 0}},
         0},
        {"contrast only",
         -100,
         0,
         50,
         0,
         {{207, 39, 39}, {0, 0, 22}, {255, 0, 0}, {0, 207, 0}, {86, 86, 86}, {0, 0, 0}},
         0},
        {"saturation 0 doubles",
         0,
         0,
         0,
         0,
         {{252, 50, 50}, {0, 60, 119}, {255, 0, 0}, {0, 210, 35}, {127, 127, 127}, {0, 0, 0}},
         6},
        {"saturation 100 greys",
         0,
         0,
         100,
         0,
         {{150, 150, 150},
          {59, 59, 59},
          {127, 127, 127},
          {105, 105, 105},
          {127, 127, 127},
          {0, 0, 0}},
         6},
        {"hue 127",
         0,
         0,
         50,
         127,
         {{100, 199, 201}, {90, 61, 29}, {0, 249, 255}, {200, 10, 164}, {127, 127, 127}, {0, 0, 0}},
         6},
        {"all four",
         -40,
         25,
         30,
         -60,
         {{119, 19, 195}, {0, 30, 17}, {138, 0, 241}, {170, 97, 0}, {78, 78, 78}, {0, 0, 0}},
         6},
    };
    for (const Case& c : cases) {
        Block src(picture(kPixels));
        Block dst(DibCreate(3, 2, 24));
        // The counter carries on from case to case, so only the difference across the call is
        // compared.
        const auto before = retoucher::HlsConversionCount();
        AdjustDibColours(src.get(), dst.get(), c.contrast, c.brightness, c.saturation, c.hue);
        EXPECT_EQ(retoucher::HlsConversionCount() - before, c.conversions) << c.what;
        EXPECT_EQ(pixels_of(dst.get()), c.out) << c.what;
        // The in-place run below starts from this same bitmap, so its result means something only
        // if the source is still unchanged here.
        EXPECT_EQ(pixels_of(src.get()), kPixels) << c.what << ": source kept";
        // Whole padded rows reach the destination.
        const auto bytes = rtest::bytes(dst.get());
        // Pixel data follows a 40-byte header with the bottom row first, so the first stored row
        // ends in the 0xE1 of y = 1 and the second in the 0xE0 of y = 0.
        EXPECT_EQ(bytes[40 + 9], 0xE1) << c.what;
        EXPECT_EQ(bytes[40 + 12 + 11], 0xE0) << c.what;

        // In place gives the same pixels.
        AdjustDibColours(src.get(), nullptr, c.contrast, c.brightness, c.saturation, c.hue);
        EXPECT_EQ(pixels_of(src.get()), c.out) << c.what << " in place";
    }
}

TEST(AdjustDibColours, RefusedBitmapsStayUntouched) {
    Block src(picture(kPixels));
    // Whole blocks are compared here, so a changed header or padding byte would show as well as a
    // changed pixel.
    const auto original = rtest::bytes(src.get());
    // Another size or depth as destination: nothing written either side.
    for (HGLOBAL other : {DibCreate(4, 2, 24), DibCreate(3, 3, 24), DibCreate(3, 2, 32)}) {
        Block dst(other);
        const auto empty = rtest::bytes(dst.get());
        // All four settings are away from neutral, so a bitmap that was processed after all would
        // not come out the same.
        AdjustDibColours(src.get(), dst.get(), 50, 50, 0, 30);
        EXPECT_EQ(rtest::bytes(dst.get()), empty);
        EXPECT_EQ(rtest::bytes(src.get()), original);
    }
    // A null or 8-bit source does nothing.
    AdjustDibColours(nullptr, src.get(), 50, 50, 0, 30);
    // In this call src stood as the destination, so it must come through a missing source
    // unchanged.
    EXPECT_EQ(rtest::bytes(src.get()), original);
    // The size matches the other pictures and the call works in place, which leaves the 8-bit
    // depth as the only ground for refusal.
    Block grey(rtest::mask8(3, 2, {1, 2, 3, 4, 5, 6}));
    const auto greyBytes = rtest::bytes(grey.get());
    AdjustDibColours(grey.get(), nullptr, 50, 50, 0, 30);
    EXPECT_EQ(rtest::bytes(grey.get()), greyBytes);
}

} // namespace
