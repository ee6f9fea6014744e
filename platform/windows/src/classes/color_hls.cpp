// The published RGB <-> HLS conversion with HLSMAX 240 and RGBMAX 255, in
// integer arithmetic with its rounding terms.
#include <algorithm>

#include "win/color_hls.h"

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// Hue 160, reported for greys, which have no hue of their own.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// One channel's value around the hue circle: it climbs from n1 to n2 over 0-40, holds n2 to 120,
// falls back by 160 and then stays at n1. The added 20 rounds the division by 40.
int hue_to_rgb(int n1, int n2, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

} // namespace

void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation) {
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Pure red gives (255 * 240 + 255) / 510 = 120, half of the scale.
    int l = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    int h = kUndefinedHue, s = 0;
    // With unequal channels none of the divisors below can be zero.
    if (mx != mn) {
        if (l <= kHlsMax / 2)
            s = ((mx - mn) * kHlsMax + (mx + mn) / 2) / (mx + mn);
        else
            s = ((mx - mn) * kHlsMax + (2 * kRgbMax - mx - mn) / 2) / (2 * kRgbMax - mx - mn);
        // Each value is the channel's distance from the maximum, scaled to 0-40.
        int rd = ((mx - r) * (kHlsMax / 6) + (mx - mn) / 2) / (mx - mn);
        int gd = ((mx - g) * (kHlsMax / 6) + (mx - mn) / 2) / (mx - mn);
        int bd = ((mx - b) * (kHlsMax / 6) + (mx - mn) / 2) / (mx - mn);
        if (r == mx)
            h = bd - gd;
        else if (g == mx)
            h = kHlsMax / 3 + rd - bd;
        else
            h = kHlsMax * 2 / 3 + gd - rd;
        // Magenta gives 0 - 40 = -40 here, which becomes 200.
        if (h < 0) h += kHlsMax;
        if (h > kHlsMax) h -= kHlsMax;
    }
    if (hue) *hue = static_cast<WORD>(h);
    if (luminance) *luminance = static_cast<WORD>(l);
    if (saturation) *saturation = static_cast<WORD>(s);
}

COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation) {
    int h = hue, l = luminance, s = saturation;
    // Without saturation the hue is ignored, and luminance above 240 is capped at white.
    if (s == 0) {
        int v = std::min(l * kRgbMax / kHlsMax, kRgbMax);
        return RGB(v, v, v);
    }
    int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                              : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    int m1 = 2 * l - m2;
    auto channel = [&](int hh) {
        int v = (hue_to_rgb(m1, m2, hh) * kRgbMax + kHlsMax / 2) / kHlsMax;
        return std::clamp(v, 0, kRgbMax);
    };
    // Hues past the top of the scale (up to 252) come round again.
    if (h > kHlsMax) h -= kHlsMax;
    // Red, green and blue sit a third of the circle apart. Hue 0, luminance 120, saturation 240
    // gives m2 = 240 and m1 = 0, hence (255, 0, 0).
    return RGB(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}
