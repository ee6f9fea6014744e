/*
 * Adjusts colours pixel by pixel with integer arithmetic. A ColourStep holds a 256-entry table for
 * contrast and brightness and, unless saturation and hue are both neutral, sends the table's
 * result through RgbToHls, changes it there and brings it back with HlsToRgb. AdjustDibColours
 * builds one step and runs it over a 24-bit bitmap row by row.
 */
#include "colour_model.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "dib_lock.h"

namespace {
unsigned long conversions = 0;
}

namespace retoucher {
unsigned long HlsConversionCount() {
    return conversions;
}
} // namespace retoucher

// Greys have no hue of their own and get 168 with saturation 0. Pure red (255, 0, 0) gives
// lightness 64515 / 510 = 126, saturation 252 and hue 42 - 42 = 0. Null outputs are skipped.
void RgbToHls(WORD red, WORD green, WORD blue, WORD* hue, WORD* lightness, WORD* saturation) {
    ++conversions;
    const int r = red, g = green, b = blue;
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int l = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    int h = 168;
    int s = 0;
    if (mx != mn) {
        const int d = mx - mn;
        const int sum = mx + mn;
        if (l <= kHlsMax / 2)
            s = (d * kHlsMax + sum / 2) / sum;
        else
            s = (d * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
        // Each is the channel's distance below the maximum, scaled to 0..42 and rounded. The
        // largest channel picks the base hue (0, 84 or 168) and the difference of the other two
        // moves it by up to 42 either way; (255, 0, 128) gives 21 - 42 = -21, which wraps to 231.
        const int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d;
        const int gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d;
        const int bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
        if (r == mx)
            h = bd - gd;
        else if (g == mx)
            h = kHlsMax / 3 + rd - bd;
        else
            h = 2 * kHlsMax / 3 + gd - rd;
        while (h < 0) h += kHlsMax;
        while (h > kHlsMax) h -= kHlsMax;
        s = std::clamp(s, 0, kHlsMax);
    }
    if (hue) *hue = static_cast<WORD>(h);
    if (lightness) *lightness = static_cast<WORD>(l);
    if (saturation) *saturation = static_cast<WORD>(s);
}

// One channel's level around the hue circle: it climbs from lo to hi over 0..42, holds hi up to
// 126, falls back to lo by 168 and stays there. Only one turn is added or taken off, enough for a
// hue of 0..252 shifted by 84.
int HueToRgb(int lo, int hi, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return lo + ((hi - lo) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return hi;
    if (hue < 2 * kHlsMax / 3)
        return lo + ((hi - lo) * (2 * kHlsMax / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return lo;
}

void HlsToRgb(WORD hue, WORD lightness, WORD saturation, BYTE* red, BYTE* green, BYTE* blue) {
    const int h = hue, l = lightness, s = saturation;
    int r, g, b;
    if (s == 0) {
        r = g = b = l * kRgbMax / kHlsMax;
    } else {
        // hi and lo lie evenly around the lightness. Lightness 126 with saturation 252 gives hi
        // 252 and lo 0, so hue 0 comes back as pure red.
        const int hi = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                        : l + s - (l * s + kHlsMax / 2) / kHlsMax;
        const int lo = 2 * l - hi;
        auto channel = [&](int at) {
            return (HueToRgb(lo, hi, at) * kRgbMax + kHlsMax / 2) / kHlsMax;
        };
        r = channel(h + kHlsMax / 3);
        g = channel(h);
        b = channel(h - kHlsMax / 3);
    }
    // Out-of-range lightness or saturation must not wrap around a byte.
    if (red) *red = static_cast<BYTE>(std::clamp(r, 0, 255));
    if (green) *green = static_cast<BYTE>(std::clamp(g, 0, 255));
    if (blue) *blue = static_cast<BYTE>(std::clamp(b, 0, 255));
}

BOOL MakeContrastLut(BYTE* table, int c, int b) {
    if (!table) return 0;
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(std::clamp(i * (c + 64) / 191 + (b - c), 0, 255));
    return 1;
}

namespace retoucher {

// The settings run downwards: a larger contrast flattens the table, a larger brightness darkens it
// and a larger saturation weakens the colour. With scale 256, saturation 50 gives satScale_ 128,
// which the shift by 7 bits in shift() turns into a factor of exactly 1.
ColourStep::ColourStep(int contrast, int brightness, int saturation, int hue, int scale)
    : hls_(!(saturation == 50 && hue == 0)), satScale_((100 - saturation) * scale / 100),
      hue_(hue) {
    MakeContrastLut(table_, (100 - contrast) * scale / 200, (100 - brightness) * scale / 200);
}

void ColourStep::shift(BYTE& red, BYTE& green, BYTE& blue) const {
    WORD h, l, s;
    RgbToHls(red, green, blue, &h, &l, &s);
    const int scaled = std::min((static_cast<int>(s) * satScale_) >> 7, kHlsMax);
    int nh = static_cast<int>(h) + hue_;
    if (nh < 0) nh += kHlsMax;
    // One correction is enough, since a hue of 0..252 moved by at most 127 stays within -127..379.
    if (nh > kHlsMax) nh -= kHlsMax;
    HlsToRgb(static_cast<WORD>(nh), l, static_cast<WORD>(std::max(scaled, 0)), &red, &green, &blue);
}

} // namespace retoucher

void AdjustDibColours(HGLOBAL source, HGLOBAL destination, int contrast, int brightness,
                      int saturation, int hue) {
    using retoucher::DibLock;
    DibLock src(source);
    if (!src.is24()) return;
    // A destination that is the source, or of another size or depth, would be
    // written past its rows: only an exact twin is accepted.
    if (destination == source) destination = nullptr;
    std::optional<DibLock> dst;
    if (destination) {
        dst.emplace(destination);
        if (!dst->is24() || dst->width() != src.width() || dst->height() != src.height() ||
            dst->stride() != src.stride())
            return;
    }
    const retoucher::ColourStep step(contrast, brightness, saturation, hue, 256);
    // Each row is worked on in a scratch copy and then written whole to the destination, or back
    // to the source when there is none; padding bytes pass through unchanged.
    std::vector<BYTE> row(src.stride());
    for (LONG k = 0; k < src.height(); ++k) {
        std::memcpy(row.data(), src.memory_row(k), row.size());
        BYTE* p = row.data();
        for (LONG x = 0; x < src.width(); ++x, p += 3) {
            // Stored blue, green, red.
            BYTE bl = p[0], gr = p[1], re = p[2];
            step.apply(re, gr, bl);
            p[0] = bl;
            p[1] = gr;
            p[2] = re;
        }
        std::memcpy(dst ? dst->memory_row(k) : src.memory_row(k), row.data(), row.size());
    }
}
