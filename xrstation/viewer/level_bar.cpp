// The sensor's exposure level as a bar of colours.
#include <algorithm>
#include <array>

#include "display_drawing.h"
#include "win/gdi.h"
#include "win/user_draw.h"

namespace {

// Blue through green to red, built once.
const std::array<COLORREF, 256>& level_scale() {
    static const std::array<COLORREF, 256> scale = [] {
        std::array<COLORREF, 256> s{};
        // Entry 127 is (0, 254, 1) and entry 128 is (0, 255, 0), so the two halves meet in green.
        for (int e = 0; e < 128; ++e) {
            s[static_cast<std::size_t>(e)] = RGB(0, 2 * e, 255 - 2 * e);
            s[static_cast<std::size_t>(128 + e)] = RGB(2 * e, 255 - 2 * e, 0);
        }
        return s;
    }();
    return scale;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

BOOL DrawLevelBar(HDC dc, int level, int x, int y, int width, int height) {
    level &= 0xFF;
    if (level == 0) return 0;
    width = std::max(width, 4);
    height = std::max(height, 3);
    const int bottom = y + height;
    for (int j = 0; j < width; ++j) {
        // The scale slides so that the middle column shows the level's own colour: at width 100
        // and level 200, column 50 gives 128 + 200 - 128 = 200.
        const int v =
            std::clamp(static_cast<int>(std::int64_t{j} * 256 / width) + level - 128, 0, 255);
        fill(dc, RECT{x + j, y, x + j + 1, bottom}, level_scale()[static_cast<std::size_t>(v)]);
    }
    // The minimum width of 4 and height of 3 keep this mark inside the bar and at least one row
    // high.
    fill(dc, RECT{x + width / 2 - 1, y + 1, x + width / 2 + 1, bottom - 1}, RGB(255, 255, 128));
    return 1;
}
