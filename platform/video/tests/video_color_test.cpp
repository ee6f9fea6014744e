/*
 * The tests check the picture controls and the RGB24/YUY2 conversions by value. Controls are
 * compared with a floating-point formula, within a tolerance that absorbs the rounding of integer
 * arithmetic. Neutral controls must return the very same bytes, and a trip to YUY2 and back must
 * stay near the source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zw/video_color.h"

namespace zw::video {
namespace {

// The controls' formula written again in floating point, apart from the
// integer code under test.
Rgb reference(Rgb c, const PictureControls& k) {
    const double y = 16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256;
    // The chroma weights of each row add up to zero, so a grey (r = g = b) lands on 128 whatever
    // its level.
    const double u = 128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256;
    const double v = 128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256;
    const double a = k.hue * 3.14159265358979 / 180;
    const double u0 = u - 128, v0 = v - 128;
    // Contrast scales about video black, 16, and brightness is added afterwards: y 126 at contrast
    // 150 gives 110 * 1.5 + 16 = 181.
    const double y2 = (y - 16) * k.contrast / 100 + 16 + k.brightness;
    // The hue turns the chroma pair before the saturations scale it; at 90 degrees u2 comes from
    // -v0 and v2 from u0.
    const double u2 = (u0 * std::cos(a) - v0 * std::sin(a)) * k.saturation_u / 100;
    const double v2 = (u0 * std::sin(a) + v0 * std::cos(a)) * k.saturation_v / 100;
    auto clamp = [](double x) { return std::fmin(255.0, std::fmax(0.0, x)); };
    const double Y = 1.164 * (clamp(y2) - 16), U = clamp(128 + u2) - 128, V = clamp(128 + v2) - 128;
    auto byte = [&](double x) { return static_cast<std::uint8_t>(std::lround(clamp(x))); };
    return {byte(Y + 1.596 * V), byte(Y - 0.391 * U - 0.813 * V), byte(Y + 2.018 * U)};
}

TEST(VideoColor, ControlsFollowTheFormula) {
    // The last row moves every control at once, so a wrong order of steps shows up too.
    const PictureControls settings[] = {
        {40, 100, 100, 100, 0},  {-40, 100, 100, 100, 0}, {0, 150, 100, 100, 0}, {0, 50, 100, 100, 0},
        {0, 100, 0, 0, 0},       {0, 100, 200, 100, 0},   {0, 100, 100, 50, 0},  {0, 100, 100, 100, 90},
        {0, 100, 100, 100, 180}, {20, 120, 80, 130, 45},
    };
    const Rgb colours[] = {{200, 30, 40}, {10, 220, 90}, {60, 70, 250}, {128, 128, 128}, {255, 255, 255}, {0, 0, 0}};
    for (const auto& k : settings)
        for (const Rgb c : colours) {
            const Rgb got = apply_controls(c, k), want = reference(c, k);
            EXPECT_NEAR(got.r, want.r, 3) << k.brightness << " " << k.contrast << " " << k.hue;
            EXPECT_NEAR(got.g, want.g, 3) << k.brightness << " " << k.contrast << " " << k.hue;
            EXPECT_NEAR(got.b, want.b, 3) << k.brightness << " " << k.contrast << " " << k.hue;
        }
}

TEST(VideoColor, NeutralControlsKeepPixelsExactly) {
    std::vector<std::uint8_t> px{1, 2, 3, 250, 128, 7};
    auto copy = px;
    apply_controls(px, PictureControls{});
    EXPECT_EQ(px, copy);
}

TEST(VideoColor, Yuy2ViewKeepsLumaPerPixelAndSharesChroma) {
    // Two grey pixels of different levels keep their own levels; a pair of
    // one colour comes back close to it.
    const std::vector<std::uint8_t> rgb{40, 40, 40, 200, 200, 200, 200, 30, 40, 200, 30, 40};
    // Four pixels take 8 bytes, laid out Y U Y V per pair, so bytes 1 and 3 are the grey pair's
    // chroma.
    const auto yuy2 = rgb24_to_yuy2(rgb, 4, 1);
    ASSERT_EQ(yuy2.size(), 8u);
    EXPECT_EQ(yuy2[1], 128);
    EXPECT_EQ(yuy2[3], 128);
    const auto back = yuy2_to_rgb24(yuy2, 4, 1);
    ASSERT_EQ(back.size(), rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i) EXPECT_NEAR(back[i], rgb[i], 3) << i;
    // An odd width cannot be split into pairs that share chroma; the expected answer is an empty
    // vector.
    EXPECT_TRUE(rgb24_to_yuy2(rgb, 3, 1).empty());
}

}  // namespace
}  // namespace zw::video
