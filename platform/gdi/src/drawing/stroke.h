// Pens on device pixels: one-pixel lines (solid or dashed, the end point
// left out) and wide lines with round ends, drawn once per pixel.
#pragma once

#include <vector>

#include "canvas.h"

namespace zw::gdi {

struct PenInfo {
    bool null = true;
    int width = 1;  // device pixels
    int style = PS_SOLID;
    COLORREF color = 0;
};

PenInfo pen_info(Dc& dc);

// Calls plot(x, y) for every pixel of the line from a to b, b left out.
template <class F>
void line_pixels(POINT a, POINT b, F&& plot) {
    long long dx = b.x - a.x, dy = b.y - a.y;
    long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (adx >= ady) {
        for (long long i = 0; i < adx; ++i) {
            // The minor coordinate rounds to nearest, ties toward the start.
            long long off = adx ? (2 * i * ady + adx - 1) / (2 * adx) : 0;
            plot(static_cast<int>(a.x + sx * i), static_cast<int>(a.y + sy * off));
        }
    } else {
        for (long long i = 0; i < ady; ++i) {
            long long off = (2 * i * adx + ady - 1) / (2 * ady);
            plot(static_cast<int>(a.x + sx * off), static_cast<int>(a.y + sy * i));
        }
    }
}

// Strokes a path of device points with the DC's pen; `closed` joins the
// last point to the first. With a one-pixel pen the last point is left out
// of an open path, as LineTo and Polyline do.
void stroke_path(Canvas& canvas, const std::vector<POINT>& points, bool closed);

// Strokes a set of pixels (an outline) with the pen's paint.
void stroke_region(Canvas& canvas, const Region& pixels);

// The pixels a wide pen of `width` covers along a path (round ends).
Region wide_path_region(const std::vector<POINT>& points, bool closed, int width);

}  // namespace zw::gdi
