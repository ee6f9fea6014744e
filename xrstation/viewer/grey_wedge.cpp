// The grey wedge control: the static grey band beside the animated band
// that shows the display table, so that the user sees the adjustments'
// curve. Clicks fall through it.
#include <algorithm>

#include "app_palette.h"
#include "frame_drawing.h"
#include "shared_gdi.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/user.h"

namespace {

// Paints a control split along its length, one half from palette entries 128 to 191 and the other
// from entries 0 to 63. Each one-pixel line takes its entry from its position, so both halves show
// the same step side by side.
constexpr int kStaticGreyFirst = 128;
constexpr int kBandEntries = 64;

// LineTo leaves out the end point, so the two halves meet at the middle without overlapping.
void line(HDC dc, int x1, int y1, int x2, int y2, int entry) {
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(entry));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Maps a position to a step from 0 to 63: offset 100 of 200 gives 32. An offset equal to the
// extent would give 64 and is clamped to 63, which happens at the top row of a tall control.
int band_entry(long offset, long extent) {
    if (extent <= 0) return 0;
    return static_cast<int>(std::clamp<long>(kBandEntries * offset / extent, 0, kBandEntries - 1));
}

void paint_wedge(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // PALETTEINDEX colours refer to the palette selected in the context, so this must come before
    // any line is drawn.
    HPALETTE previous = SelectAppPalette(dc, 0);
    RealizePalette(dc);
    RECT r{};
    GetClientRect(window, &r);
    const long width = r.right - r.left;
    const long height = r.bottom - r.top;
    // Steps rise from left to right in a wide or square control and from bottom to top in a tall
    // one.
    if (width >= height) {
        const int middle = r.top + static_cast<int>(height / 2);
        for (int x = r.right - 1; x >= r.left; --x) {
            const int k = band_entry(x - r.left, width);
            line(dc, x, r.top, x, middle, kStaticGreyFirst + k);
            line(dc, x, middle, x, r.bottom, k);
        }
    } else {
        const int middle = r.left + static_cast<int>(width / 2);
        for (int y = r.top; y < r.bottom; ++y) {
            const int k = band_entry(r.bottom - y, height);
            line(dc, r.left, y, middle, y, kStaticGreyFirst + k);
            line(dc, middle, y, r.right, y, k);
        }
    }
    // Drawn last, as the lines reach the edges and would cover the frame.
    DrawFrame3D(dc, &r, kWhite, kGrey);
    if (previous) SelectPalette(dc, previous, FALSE);
    EndPaint(window, &ps);
}

} // namespace

LRESULT GreyWedgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint_wedge(window);
        return 0;
    case WM_ERASEBKGND:
        // Painting covers the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
