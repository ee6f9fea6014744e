// Colour arithmetic of the simulated camera: the picture controls and the
// RGB24 / YUY2 views, both by the BT.601 integer formulas (studio range:
// Y 16..235, U and V 16..240 around 128).
//
// Controls, applied per pixel in that Y'UV space:
//   Y' = (Y - 16) * contrast / 100 + 16 + brightness
//   (u, v) = (U - 128, V - 128) turned by `hue` degrees:
//       u' = u cos(hue) - v sin(hue),  v' = u sin(hue) + v cos(hue)
//   U' = 128 + u' * saturation_u / 100,  V' = 128 + v' * saturation_v / 100
// each rounded to the nearest integer and clamped to 0..255 before the
// conversion back to RGB. With every control at its neutral value
// (brightness 0, contrast 100, saturations 100, hue 0) the pixels are left
// untouched, so a neutral camera hands out its source exactly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zw::video {

struct PictureControls {
    int brightness = 0;      // -255..255, added to Y
    int contrast = 100;      // percent
    int saturation_u = 100;  // percent
    int saturation_v = 100;  // percent
    int hue = 0;             // degrees
    bool neutral() const {
        return brightness == 0 && contrast == 100 && saturation_u == 100 && saturation_v == 100 &&
               hue % 360 == 0;
    }
};

struct Yuv {
    std::uint8_t y, u, v;
};
struct Rgb {
    std::uint8_t r, g, b;
};

Yuv rgb_to_yuv(Rgb c);
Rgb yuv_to_rgb(Yuv c);
Rgb apply_controls(Rgb c, const PictureControls& controls);

// In place over top-down RGB24 pixels.
void apply_controls(std::span<std::uint8_t> rgb24, const PictureControls& controls);

// YUY2 of RGB24 pixels (width even): each pair's U and V are those of the
// pair's average colour.
std::vector<std::uint8_t> rgb24_to_yuy2(std::span<const std::uint8_t> rgb24, std::uint32_t width,
                                        std::uint32_t height);
std::vector<std::uint8_t> yuy2_to_rgb24(std::span<const std::uint8_t> yuy2, std::uint32_t width,
                                        std::uint32_t height);

}  // namespace zw::video
