/*
 * Keeps a trackbar's numbers in order and turns them into rectangles and back, without touching a
 * window. Position changes pass through clamp, so the thumb stays in range. layout_trackbar places
 * the channel and the thumb and fixes the span from first to last; pixel_of and position_at then
 * convert over that same span, one for drawing and one for dragging.
 */
#include "trackbar_model.h"

#include <algorithm>

#include "win/commctrl.h"

namespace zw::controls {

int TrackbarModel::clamp(int p) const {
    // std::clamp needs its limits in order, which the public fields do not ensure, so the upper
    // one is raised to min if needed.
    return std::clamp(p, min, std::max(min, max));
}

void TrackbarModel::set_range(int lo, int hi) {
    min = lo;
    max = std::max(lo, hi);
    // A fifth of the range, at least 1: 0 to 50 gives 10, 0 to 3 gives 1.
    if (!page_set) page = std::max(1, (max - min) / 5);
    pos = clamp(pos);
}

int TrackbarModel::step(int code) const {
    switch (code) {
    case TB_LINEUP: return clamp(pos - line);
    case TB_LINEDOWN: return clamp(pos + line);
    case TB_PAGEUP: return clamp(pos - page);
    case TB_PAGEDOWN: return clamp(pos + page);
    case TB_TOP: return min;
    case TB_BOTTOM: return max;
    default: return pos;
    }
}

std::vector<int> TrackbarModel::tick_positions(bool automatic) const {
    std::vector<int> out{min};
    if (automatic && frequency > 0) {
        // Counted in long long so that the last step cannot overflow near the largest int. With 0
        // to 10 by 4 it adds 4 and 8; the maximum is added once, below.
        for (long long p = static_cast<long long>(min) + frequency; p < max; p += frequency)
            out.push_back(static_cast<int>(p));
    } else {
        for (int t : tics)
            if (t > min && t < max) out.push_back(t);
    }
    if (max != min) out.push_back(max);
    return out;
}

TrackbarLayout layout_trackbar(const RECT& client, DWORD style, const TrackbarModel& m, int thumb_length) {
    TrackbarLayout l;
    l.vertical = (style & TBS_VERT) != 0;
    int along = l.vertical ? client.bottom - client.top : client.right - client.left;
    int across = l.vertical ? client.right - client.left : client.bottom - client.top;
    constexpr int kThumbWidth = 11; // along the channel
    constexpr int kTickRoom = 5;    // ticks and the gap before them
    bool ticks = !(style & TBS_NOTICKS);
    bool both = (style & TBS_BOTH) != 0;
    bool top = (style & TBS_TOP) != 0; // TBS_LEFT for a vertical bar
    int room = across - 4 - (ticks ? (both ? 2 * kTickRoom : kTickRoom) : 0);
    int length = thumb_length > 0 ? thumb_length : std::clamp(room, 8, 19);
    // Across: where the thumb starts.
    int start;
    if (!ticks || both)
        start = (across - length) / 2;
    else if (top)
        start = across - 2 - length;
    else
        start = 2;
    int margin = kThumbWidth / 2 + 2;
    l.first = margin;
    // A bar 200 long gives first 7 and last 192, leaving 2 pixels beyond the thumb at each end. On
    // a very short bar last stays at first.
    l.last = std::max(margin, along - margin - 1);
    int mid = start + length / 2;
    // Uses first and last before the origin is added, because place adds it to the rectangles.
    int centre = pixel_of(l, m, m.pos);
    RECT channel{l.first - 2, mid - 2, l.last + 3, mid + 2};
    RECT thumb{centre - kThumbWidth / 2, start, centre - kThumbWidth / 2 + kThumbWidth, start + length};
    auto place = [&](RECT r) {
        if (!l.vertical) return RECT{client.left + r.left, client.top + r.top, client.left + r.right, client.top + r.bottom};
        return RECT{client.left + r.top, client.top + r.left, client.left + r.bottom, client.top + r.right};
    };
    l.channel = place(channel);
    l.thumb = place(thumb);
    int origin = l.vertical ? client.top : client.left;
    l.first += origin;
    l.last += origin;
    return l;
}

int pixel_of(const TrackbarLayout& l, const TrackbarModel& m, int pos) {
    int span = m.max - m.min;
    if (span <= 0) return l.first;
    return l.first + static_cast<int>(static_cast<long long>(l.last - l.first) * (m.clamp(pos) - m.min) / span);
}

int position_at(const TrackbarLayout& l, const TrackbarModel& m, int pixel) {
    int span = m.max - m.min;
    int width = l.last - l.first;
    if (span <= 0 || width <= 0) return m.min;
    int off = std::clamp(pixel - l.first, 0, width);
    // Half the width is added to round to the nearest: with a span of 100 over 185 pixels, offset
    // 94 gives 51, not 50.
    return m.min + static_cast<int>((static_cast<long long>(off) * span + width / 2) / width);
}

} // namespace zw::controls
