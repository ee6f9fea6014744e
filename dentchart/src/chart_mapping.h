// The chart's mapping onto a window, and the window-side questions: which
// tooth a device point hits, which device rectangle to repaint.
#pragma once

#include "win/gdi.h"
#include "win/user.h"

namespace dentchart {

enum class Layout { Full, Short };

// MM_ANISOTROPIC, window (0, 0) extent 587 x 319 (short: 587 x 269),
// viewport (1, 1) extent (width - 2, height - 2).
void set_chart_mapping(HDC dc, int client_width, int client_height, Layout layout);

// The window's DC with the full mapping set; the caller releases it.
HDC chart_dc(HWND window);

// Whether a device point lies in the tooth's rectangle (full mapping); the
// lowest 8 units of an upper tooth belong to no tooth.
bool tooth_hit_test(HWND window, int quadrant, int tooth, int x, int y);

// Asks the window to repaint the tooth; the short layout's rectangle reaches
// 50 units higher for the lower jaw.
void invalidate_tooth(HWND window, int quadrant, int tooth, Layout layout);

// Repaints the teeth from `from` to `to` (two-digit numbers, deciduous ones
// mapped onto the permanent teeth) along the arch; the start tooth is
// repainted only when it is the whole range.
void invalidate_tooth_range(HWND window, int from, int to);

// The tooth's rectangle (full layout) in device units, or the side-view
// area of the short layout, both converted with the full mapping.
RECT tooth_device_rect(HWND window, int quadrant, int tooth, Layout layout);

}  // namespace dentchart
