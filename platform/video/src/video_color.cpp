/*
 * Converts pixels between RGB and YUV with integer arithmetic, and adjusts pictures in YUV, where
 * brightness and colour are separate. A picture adjustment turns each pixel into YUV, changes it
 * there and turns it back. The YUY2 conversions use the same two pixel formulas, with one colour
 * value for every two pixels.
 */
#include "zw/video_color.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zw::video {
namespace {

std::uint8_t clamp_byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
std::uint8_t round_clamp(double v) { return clamp_byte(static_cast<int>(std::lround(v))); }

}  // namespace

// The factors are scaled by 256 and the 128 rounds before the shift. White gives (220 * 255 + 128)
// >> 8 = 219, plus 16 = 235; black gives 16.
Yuv rgb_to_yuv(Rgb c) {
    const int r = c.r, g = c.g, b = c.b;
    return {clamp_byte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
            clamp_byte(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
            clamp_byte(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

// The inverse, also scaled by 256: y = 235 gives (298 * 219 + 128) >> 8 = 255. Some YUV triples
// lie outside RGB, hence the clamping.
Rgb yuv_to_rgb(Yuv c) {
    const int y = c.y - 16, d = c.u - 128, e = c.v - 128;
    return {clamp_byte((298 * y + 409 * e + 128) >> 8), clamp_byte((298 * y - 100 * d - 208 * e + 128) >> 8),
            clamp_byte((298 * y + 516 * d + 128) >> 8)};
}

Rgb apply_controls(Rgb c, const PictureControls& k) {
    // Returning early keeps neutral pixels exact; the trip through YUV would round them.
    if (k.neutral()) return c;
    const Yuv yuv = rgb_to_yuv(c);
    const double angle = k.hue * std::numbers::pi / 180.0;
    const double u = yuv.u - 128.0, v = yuv.v - 128.0;
    // Hue turns the (u, v) pair around the grey point 128: at 90 degrees (u, v) becomes (-v, u).
    // Grey pixels have u = v = 0 and keep their colour.
    const double u2 = u * std::cos(angle) - v * std::sin(angle);
    const double v2 = u * std::sin(angle) + v * std::cos(angle);
    // Contrast scales around the black level 16 and brightness is added after it: y = 116 with
    // contrast 150 and brightness 10 gives 150 + 16 + 10 = 176.
    const Yuv out{round_clamp((yuv.y - 16.0) * k.contrast / 100.0 + 16.0 + k.brightness),
                  round_clamp(128.0 + u2 * k.saturation_u / 100.0),
                  round_clamp(128.0 + v2 * k.saturation_v / 100.0)};
    return yuv_to_rgb(out);
}

void apply_controls(std::span<std::uint8_t> rgb24, const PictureControls& controls) {
    if (controls.neutral()) return;
    // Works in place; one or two bytes left over at the end stay as they are.
    for (std::size_t i = 0; i + 2 < rgb24.size(); i += 3) {
        const Rgb c = apply_controls(Rgb{rgb24[i], rgb24[i + 1], rgb24[i + 2]}, controls);
        rgb24[i] = c.r;
        rgb24[i + 1] = c.g;
        rgb24[i + 2] = c.b;
    }
}

std::vector<std::uint8_t> rgb24_to_yuy2(std::span<const std::uint8_t> rgb, std::uint32_t width,
                                        std::uint32_t height) {
    std::vector<std::uint8_t> out(std::size_t{width} * height * 2);
    if (width % 2 != 0 || rgb.size() < std::size_t{width} * height * 3) return {};
    // The width is even, so a pair does not cross a row end and the picture can be walked as one
    // run.
    for (std::size_t p = 0, o = 0; p < std::size_t{width} * height; p += 2, o += 4) {
        const Rgb a{rgb[p * 3], rgb[p * 3 + 1], rgb[p * 3 + 2]};
        const Rgb b{rgb[p * 3 + 3], rgb[p * 3 + 4], rgb[p * 3 + 5]};
        // The shared colour comes from the rounded mean of both pixels, 10 and 13 giving 12, while
        // each pixel keeps its own brightness.
        const Rgb mean{static_cast<std::uint8_t>((a.r + b.r + 1) / 2), static_cast<std::uint8_t>((a.g + b.g + 1) / 2),
                       static_cast<std::uint8_t>((a.b + b.b + 1) / 2)};
        const Yuv chroma = rgb_to_yuv(mean);
        out[o] = rgb_to_yuv(a).y;
        out[o + 1] = chroma.u;
        out[o + 2] = rgb_to_yuv(b).y;
        out[o + 3] = chroma.v;
    }
    return out;
}

std::vector<std::uint8_t> yuy2_to_rgb24(std::span<const std::uint8_t> yuy2, std::uint32_t width,
                                        std::uint32_t height) {
    if (width % 2 != 0 || yuy2.size() < std::size_t{width} * height * 2) return {};
    std::vector<std::uint8_t> out(std::size_t{width} * height * 3);
    // Four bytes (y, u, y, v) become two pixels with the same u and v, so sharp colour edges
    // inside a pair do not come back exactly.
    for (std::size_t o = 0, p = 0; o + 4 <= std::size_t{width} * height * 2; o += 4, p += 6) {
        const Rgb a = yuv_to_rgb({yuy2[o], yuy2[o + 1], yuy2[o + 3]});
        const Rgb b = yuv_to_rgb({yuy2[o + 2], yuy2[o + 1], yuy2[o + 3]});
        out[p] = a.r, out[p + 1] = a.g, out[p + 2] = a.b;
        out[p + 3] = b.r, out[p + 4] = b.g, out[p + 5] = b.b;
    }
    return out;
}

}  // namespace zw::video
