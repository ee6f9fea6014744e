/*
 * Turns a scroll bar's range, page and position into pixel rectangles and maps pointer offsets
 * back into positions, with no window or drawing calls. apply_info clamps and stores what a caller
 * asks for, layout_scroll_bar divides the bar into arrows, track and thumb from that state, and
 * hit_test and position_for_thumb then work on the resulting layout. A point given to hit_test
 * must be in the same coordinates as the rectangle the layout was made from.
 */
#include "scroll_model.h"

#include <algorithm>

namespace zw::controls {

namespace {

int extent(const RECT& r, bool vertical) {
    return vertical ? r.bottom - r.top : r.right - r.left;
}

bool in(const RECT& r, POINT p) {
    // Right and bottom edges are exclusive, so a pixel on the border of two parts belongs to just
    // one.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

int ScrollBarData::max_pos() const {
    // With the range 0 to 100 and a page of 10 this gives 91, as the last page shows 91 to 100.
    // Pages of 0 and 1 both leave max reachable.
    int p = max - std::max(static_cast<int>(page) - 1, 0);
    return std::max(p, min);
}

bool ScrollBarData::scrollable() const {
    if (max <= min) return false;
    // For 0 to 100, a page of 100 can still scroll by one, while 101 covers the whole range.
    return page == 0 || static_cast<long long>(page) <= static_cast<long long>(max) - min;
}

int apply_info(ScrollBarData& d, const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        d.min = info.nMin;
        // A reversed range collapses to the single value nMin.
        d.max = std::max(info.nMax, info.nMin);
    }
    if (info.fMask & SIF_PAGE) d.page = info.nPage;
    // Computed in 64 bits, since the width of a large range does not fit an int.
    long long span = static_cast<long long>(d.max) - d.min + 1;
    if (static_cast<long long>(d.page) > span) d.page = static_cast<UINT>(span);
    if (info.fMask & SIF_POS) d.pos = info.nPos;
    // Runs even without SIF_POS, so a smaller range or larger page pulls the old position in;
    // range and page must be stored first.
    d.pos = std::clamp(d.pos, d.min, d.max_pos());
    // During a drag track_pos belongs to the mouse loop and must not jump.
    if (!d.tracking) d.track_pos = d.pos;
    return d.pos;
}

void fill_info(const ScrollBarData& d, SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        info.nMin = d.min;
        info.nMax = d.max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = d.page;
    if (info.fMask & SIF_POS) info.nPos = d.pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = d.tracking ? d.track_pos : d.pos;
}

ScrollLayout layout_scroll_bar(const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled,
                               int min_thumb) {
    ScrollLayout l;
    int length = extent(bar, vertical);
    int thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // A bar 20 long and 16 thick gets two arrows of 10 and an empty track.
    int arrow = std::min(thick, length / 2);
    if (vertical) {
        l.arrow_up = {bar.left, bar.top, bar.right, bar.top + arrow};
        l.arrow_down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
        l.track = {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    } else {
        l.arrow_up = {bar.left, bar.top, bar.left + arrow, bar.bottom};
        l.arrow_down = {bar.right - arrow, bar.top, bar.right, bar.bottom};
        l.track = {bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    }
    int track = extent(l.track, vertical);
    if (!enabled || d.off || d.disabled == ESB_DISABLE_BOTH || !d.scrollable()) return l;
    int span = d.max - d.min + 1;
    // A track of 200 with the range 0 to 99 and a page of 25 gives a thumb of 200 * 25 / 100 = 50.
    int thumb = d.page ? static_cast<int>(static_cast<long long>(track) * d.page / span) : thick;
    thumb = std::max(thumb, std::min(min_thumb, thick));
    if (thumb >= track || track <= 0) return l;
    int range = d.max_pos() - d.min;
    int at = d.tracking ? d.track_pos : d.pos;
    // In the same example max_pos is 75, so position 30 puts the thumb at 150 * 30 / 75 = 60.
    int offset = range > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (at - d.min) / range) : 0;
    if (vertical)
        l.thumb = {l.track.left, l.track.top + offset, l.track.right, l.track.top + offset + thumb};
    else
        l.thumb = {l.track.left + offset, l.track.top, l.track.left + offset + thumb, l.track.bottom};
    l.has_thumb = true;
    return l;
}

ScrollPart hit_test(const ScrollLayout& l, bool vertical, POINT p) {
    if (in(l.arrow_up, p)) return ScrollPart::ArrowUp;
    if (in(l.arrow_down, p)) return ScrollPart::ArrowDown;
    if (!in(l.track, p)) return ScrollPart::None;
    if (!l.has_thumb) return ScrollPart::None;
    if (in(l.thumb, p)) return ScrollPart::Thumb;
    int v = vertical ? p.y : p.x;
    int start = vertical ? l.thumb.top : l.thumb.left;
    return v < start ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int position_for_thumb(const ScrollLayout& l, bool vertical, const ScrollBarData& d, int offset) {
    int track = extent(l.track, vertical);
    int thumb = extent(l.thumb, vertical);
    int room = track - thumb;
    int range = d.max_pos() - d.min;
    if (room <= 0 || range <= 0) return d.min;
    // A pointer dragged past either end holds the thumb there. With room 150 and range 75, offset
    // 60 gives 30 and offset 61 gives 31.
    offset = std::clamp(offset, 0, room);
    // Rounded to the nearest position, as the thumb snaps to it.
    return d.min + static_cast<int>((static_cast<long long>(offset) * range + room / 2) / room);
}

} // namespace zw::controls
