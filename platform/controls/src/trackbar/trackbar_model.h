// The values of a trackbar (range, position, steps, tick marks, selection)
// and where its channel, thumb and ticks go, apart from any window.
#pragma once

#include <vector>

#include "win/types.h"

namespace zw::controls {

struct TrackbarModel {
    int min = 0, max = 100, pos = 0;
    int line = 1;
    int page = 20;
    bool page_set = false; // TBM_SETPAGESIZE: kept when the range changes
    int frequency = 1;
    std::vector<int> tics; // TBM_SETTIC, kept sorted
    int sel_start = 0, sel_end = 0;

    int clamp(int p) const;
    void set_range(int lo, int hi);
    // The position after a TB_* code (line, page, top, bottom).
    int step(int code) const;
    // Tick positions drawn: the ends and, with automatic ticks, every
    // `frequency` in between; else the ends and the set ones.
    std::vector<int> tick_positions(bool automatic) const;
};

struct TrackbarLayout {
    RECT channel{};
    RECT thumb{};
    int first = 0, last = 0; // pixel span the thumb's centre travels
    bool vertical = false;
};

// `style` holds the TBS_* bits; `thumb_length` 0 picks the default.
TrackbarLayout layout_trackbar(const RECT& client, DWORD style, const TrackbarModel& m, int thumb_length = 0);
// Pixel (along the channel) of a position, and the position nearest a pixel.
int pixel_of(const TrackbarLayout& l, const TrackbarModel& m, int pos);
int position_at(const TrackbarLayout& l, const TrackbarModel& m, int pixel);

} // namespace zw::controls
