// The state of one scroll bar (range, page, position, disabled arrows) and
// its geometry (arrows, track, thumb), apart from any window.
#pragma once

#include "win/scroll_bar.h"
#include "win/types.h"

namespace zw::controls {

struct ScrollBarData {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int track_pos = 0;
    bool tracking = false;  // the thumb is being dragged
    UINT disabled = 0;      // ESB_DISABLE_* bits
    bool off = false;       // disabled because SIF_DISABLENOSCROLL found nothing to scroll

    // Largest position the thumb can take.
    int max_pos() const;
    // Whether there is anything to scroll.
    bool scrollable() const;
};

// Applies a SCROLLINFO as SetScrollInfo does (range, page clamped to the
// range, position clamped to what the page leaves); returns the position.
int apply_info(ScrollBarData& d, const SCROLLINFO& info);
void fill_info(const ScrollBarData& d, SCROLLINFO& info);

enum class ScrollPart { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };

struct ScrollLayout {
    RECT arrow_up{}, arrow_down{}; // left and right arrows of a horizontal bar
    RECT track{};                  // between the arrows
    RECT thumb{};                  // empty when there is no thumb
    bool has_thumb = false;
};

// `bar` in any coordinates; arrows are square (shrunk when the bar is too
// short for two), the thumb proportional to the page (fixed when there is
// no page) and at least `min_thumb` long.
ScrollLayout layout_scroll_bar(const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled,
                               int min_thumb = 8);
ScrollPart hit_test(const ScrollLayout& l, bool vertical, POINT p);
// The position for a thumb whose leading edge is at `offset` pixels into
// the track.
int position_for_thumb(const ScrollLayout& l, bool vertical, const ScrollBarData& d, int offset);

} // namespace zw::controls
