/*
 * Works out, as pure arithmetic, the window size that keeps the chart at 547 by 319 and the
 * trackbar position a scroll code asks for. Sizing strips the borders off, corrects the remaining
 * room, and adds them back.
 */
#include "mouth_window.h"

#include <algorithm>

#include "win/commctrl.h"

namespace {

constexpr unsigned kWide = kMouthChartUnitsWide;
constexpr unsigned kHigh = kMouthChartUnitsHigh;
constexpr int kLeastChartWidth = 160;

struct ChartSize {
    int w, h;
};

// The chart's room in a window of that size.
ChartSize room_of(const MouthSizing& s, SIZE window) {
    int w = std::max(static_cast<int>(window.cx) - s.chartX - 2 * s.frameWidth, kLeastChartWidth);
    int h = static_cast<int>(window.cy) - s.chartY - 2 * s.frameHeight - s.captionHeight;
    // A height of nothing would make the unsigned proportions below wrap.
    return {w, std::max(h, 1)};
}

} // namespace

// With chart origin 10, 60, frames of 4 and a caption of 20, a width dragged to 600 leaves 582 for
// the chart; 319 * 582 / 547 gives 339, so the window becomes 427 high. When neither room side
// changes, no proportion is applied.
SIZE KeepMouthAspectSize(const MouthSizing& s, SIZE current, SIZE proposed) {
    const ChartSize now = room_of(s, current);
    ChartSize to = room_of(s, proposed);
    const bool width_changes = to.w != now.w;
    const bool height_changes = to.h != now.h;
    auto height_from_width = [&] { to.h = static_cast<int>(kHigh * unsigned(to.w) / kWide); };
    auto width_from_height = [&] { to.w = static_cast<int>(kWide * unsigned(to.h) / kHigh); };
    if (!s.heightLeads) {
        if (width_changes)
            height_from_width();
        else if (height_changes)
            width_from_height();
    } else {
        if (height_changes)
            width_from_height();
        else if (width_changes)
            height_from_width();
    }
    unsigned w = static_cast<unsigned>(to.w + s.chartX + 2 * s.frameWidth);
    unsigned h = static_cast<unsigned>(to.h + s.chartY + 2 * s.frameHeight + s.captionHeight);
    const unsigned screen_w = static_cast<unsigned>(s.screenWidth);
    const unsigned screen_h = static_cast<unsigned>(s.screenHeight);
    // Both clamps scale the other side by the same ratio; the second can only shrink the height
    // further, so the result stays within the screen.
    if (h >= screen_h && h > 0) {
        w = screen_h * w / h;
        h = screen_h;
    }
    if (w >= screen_w && w > 0) {
        h = screen_w * h / w;
        w = screen_w;
    }
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

int StripScrollPosition(int code, int p, int m) {
    // A page is a quarter of the range rounded up: 10 gives 3, 1 still gives 1.
    const int page = (m + 3) / 4;
    switch (code) {
    case TB_LINEUP:
        return std::max(p - 1, 0);
    case TB_LINEDOWN:
        return std::min(p + 1, m);
    case TB_PAGEUP:
        return std::max(p - page, 0);
    case TB_PAGEDOWN:
        return std::min(p + page, m);
    case TB_TOP:
        return 0;
    case TB_BOTTOM:
        return m;
    default:
        return p;
    }
}
