/*
 * Splits a length into solid bands of equal width and gives each band its colour by linear
 * interpolation from the start colour.
 */
#include "gradient_bands.h"

#include <algorithm>
#include <cstdlib>

namespace uikit32 {
namespace {

int channel(COLORREF c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// An unchanged channel answers the whole length, so it never decides the minimum. Length 1000 with
// a delta of 100 gives 1001 / 100 = 10 pixels.
int step(int length, int delta) {
    return delta == 0 ? length : std::abs((length + 1) / delta);
}

} // namespace

GradientBands PlanGradient(int length, COLORREF from, COLORREF to) {
    GradientBands g;
    g.length = length;
    g.from = from;
    g.dr = channel(to, 0) - channel(from, 0);
    g.dg = channel(to, 8) - channel(from, 8);
    g.db = channel(to, 16) - channel(from, 16);
    if (length <= 0) return g;
    int s = std::min({step(length, g.dr), step(length, g.dg), step(length, g.db)});
    if (s <= 0) s = 1;
    if (length / s > 255) s = length / 255;
    g.band = s;
    return g;
}

COLORREF GradientBands::colour(int k) const {
    auto at = [&](int start, int delta) {
        // The product is formed in 64 bits, so long gradients cannot overflow it.
        long long v =
            start + static_cast<long long>(delta) * (1 + static_cast<long long>(k) * band) / length;
        return static_cast<int>(std::clamp<long long>(v, 0, 255));
    };
    return RGB(at(channel(from, 0), dr), at(channel(from, 8), dg), at(channel(from, 16), db));
}

} // namespace uikit32
