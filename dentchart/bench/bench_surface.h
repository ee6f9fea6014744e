// The surface the chart benchmarks paint on: a 32-bit memory bitmap of the
// 589 x 321 client on which one chart unit is one pixel, with the mapping.
#pragma once

#include "chart_mapping.h"
#include "win/gdi.h"

namespace dentchart_bench {

inline constexpr int kWidth = 589, kHeight = 321;

struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Surface() {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        dentchart::set_chart_mapping(dc, kWidth, kHeight, dentchart::Layout::Full);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

} // namespace dentchart_bench
