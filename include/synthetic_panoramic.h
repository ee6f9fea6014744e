// A synthetic panoramic radiograph: a background grey rising from `left` at
// the left edge to `right` at the right edge, a brighter row of teeth along
// the smile-shaped occlusal curve (gaps between the teeth darker), and a
// white square marker in the top-left corner, so that a turned or mirrored
// image shows. What the panoramic units' stand-ins expose and what tests
// that need a panoramic picture take.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "synthetic_radiographs.h"

namespace synthetic_radiographs {

struct PanoramicLook {
    int width = 1000; // a multiple of 4 for GreyBitmapBlock
    int height = 480;
    double left = 30;
    double right = 220;
    int marker = 40; // side of the white marker; 0: none
    bool teeth = true;
};

// The teeth's band: its centre row at column x, and its half height.
inline double TeethCentre(const PanoramicLook& look, int x) {
    const double u = 2.0 * x / std::max(look.width - 1, 1) - 1.0; // -1 at the left, 1 at the right
    return look.height * (0.58 - 0.14 * u * u);
}
inline double TeethHalfHeight(const PanoramicLook& look) {
    return look.height * 0.12;
}

inline double PanoramicValue(const PanoramicLook& look, int x, int y) {
    if (x < look.marker && y < look.marker) return 255.0;
    double v = look.left + (look.right - look.left) * x / std::max(look.width - 1, 1);
    if (look.teeth && std::abs(y - TeethCentre(look, x)) < TeethHalfHeight(look)) {
        const int tooth = std::max(look.width / 32, 2);
        v += (x % tooth) < tooth / 8 ? -25.0 : 45.0;
    }
    return v;
}

// Rows top first, one byte a pixel.
inline std::vector<std::uint8_t> SyntheticPanoramic(const PanoramicLook& look) {
    return SyntheticImage(look.width, look.height, 1,
                          [&](int x, int y, auto&) { return PanoramicValue(look, x, y); });
}

// The packed 8-bit bitmap of it, as a panoramic unit hands it over.
inline HGLOBAL SyntheticPanoramicBlock(const PanoramicLook& look) {
    return GreyBitmapBlock(SyntheticPanoramic(look), look.width, look.height);
}

} // namespace synthetic_radiographs
