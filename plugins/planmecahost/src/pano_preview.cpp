/*
 * Sizes the live preview and turns a growing count of received image columns into strips that move
 * leftwards across it.
 */
#include "pano_preview.h"

#include <algorithm>

namespace planmecahost {

PreviewGeometry PreviewFor(int area_width, int image_width, int image_height) {
    PreviewGeometry g{};
    g.width = std::max(1, area_width);
    g.height = image_width > 0 ? std::max(1, image_height * g.width / image_width) : 1;
    // Starts at 1 at least, as the loops below divide by it.
    int s = std::max(1, image_width / g.width);
    while (image_width / s > g.width) ++s;
    while (image_height / s > g.height) ++s;
    g.step = s;
    return g;
}

Strip StripPlanner::Next(int columns) {
    const int n = (columns - taken_) / step_;
    const int m = n / 4 * 4;
    if (m < 4) return {};
    Strip strip{m, taken_};
    x_ -= m;
    taken_ = columns - (n - m) * step_;
    return strip;
}

} // namespace planmecahost
