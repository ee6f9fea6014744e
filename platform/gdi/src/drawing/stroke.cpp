/*
 * Turns a path of device points into painted pixels using the DC's current pen. stroke_path
 * resolves the pen through pen_info, then goes one of two ways: wide pens gather discs into a
 * Region filled in one call, while one-pixel pens walk each segment pixel by pixel, or as a single
 * span for solid horizontal runs. Dashes take their position from style_phase in the DC state,
 * which segments share and which carries over between calls. stroke_region skips the path work and
 * fills ready-made pixels with the pen colour.
 */
#include "stroke.h"

#include <map>

#include "mapping.h"

namespace zw::gdi {

namespace {

// Dash patterns of cosmetic pens in pixels: on, off, on, off...
const std::vector<int>& dash_pattern(int style) {
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3},
        alternate{1, 1}, solid{};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    case PS_ALTERNATE: return alternate;
    // Solid and PS_INSIDEFRAME land here; stroke_path takes an empty pattern to mean a solid line.
    default: return solid;
    }
}

void add_disc(std::map<int, std::vector<Span>>& rows, int cx, int cy, int width) {
    // A disc of diameter `width` around the pixel (centred between pixels
    // for even widths).
    double r = width / 2.0;
    // Width 4 gives offsets -2 to 1, shifted to -1.5 to 1.5; the corners fail 4.5 <= 4, so the
    // rows hold 2, 4, 4 and 2 pixels.
    int lo = -(width / 2), hi = width - width / 2 - 1;
    double shift = (width % 2 == 0) ? 0.5 : 0.0;
    for (int dy = lo; dy <= hi; ++dy) {
        double fy = dy + shift;
        int x0 = INT32_MAX, x1 = INT32_MIN;
        for (int dx = lo; dx <= hi; ++dx) {
            double fx = dx + shift;
            if (fx * fx + fy * fy <= r * r + 1e-9) {
                x0 = std::min(x0, dx);
                x1 = std::max(x1, dx);
            }
        }
        if (x0 <= x1) rows[cy + dy].push_back(Span{cx + x0, cx + x1 + 1});
    }
}

}  // namespace

PenInfo pen_info(Dc& dc) {
    PenInfo info;
    PenObject* pen = find_pen(dc.st.pen);
    if (!pen) return info;
    info.style = pen->style & PS_STYLE_MASK;
    if (info.style == PS_NULL) return info;
    info.null = false;
    info.color = pen->color;
    // The stock DC_PEN takes its colour from the DC, not from the pen object.
    if (pen->stock && pen == find_pen(stock_object(DC_PEN))) info.color = dc.st.dc_pen_color;
    info.width = pen->width <= 0 ? 1 : std::max(1, length_x_to_device(dc.st, pen->width));
    if (pen->extended && (pen->ext_style & PS_TYPE_MASK) == PS_COSMETIC) info.width = 1;
    // Only one-pixel pens are styled; wider ones draw solid.
    if (info.width > 1 && info.style != PS_INSIDEFRAME) info.style = PS_SOLID;
    return info;
}

Region wide_path_region(const std::vector<POINT>& points, bool closed, int width) {
    std::map<int, std::vector<Span>> rows;
    std::size_t n = points.size();
    if (n == 0) return Region();
    auto segment = [&](POINT a, POINT b) {
        // line_pixels leaves b out, so b needs its own disc; this also draws a segment whose two
        // ends coincide.
        line_pixels(a, b, [&](int x, int y) { add_disc(rows, x, y, width); });
        add_disc(rows, b.x, b.y, width);
    };
    if (n == 1) add_disc(rows, points[0].x, points[0].y, width);
    for (std::size_t i = 0; i + 1 < n; ++i) segment(points[i], points[i + 1]);
    // Two points need no closing segment, as it would only run back along the same line.
    if (closed && n > 2) segment(points[n - 1], points[0]);
    if (rows.empty()) return Region();
    int top = rows.begin()->first, bottom = rows.rbegin()->first + 1;
    // One entry per row from top, so a row's index is y - top; bottom is one past the last row.
    std::vector<std::vector<Span>> list(static_cast<std::size_t>(bottom - top));
    for (auto& [y, spans] : rows) list[static_cast<std::size_t>(y - top)] = std::move(spans);
    return Region::from_rows(top, std::move(list));
}

void stroke_path(Canvas& canvas, const std::vector<POINT>& points, bool closed) {
    Dc& dc = canvas.dc();
    PenInfo pen = pen_info(dc);
    if (pen.null || points.empty()) return;
    Paint paint = canvas.solid(pen.color, dc.st.rop2);
    if (pen.width > 1) {
        canvas.fill_region(wide_path_region(points, closed, pen.width), paint);
        return;
    }
    const std::vector<int>& pattern = dash_pattern(pen.style);
    Paint gap;
    if (!pattern.empty() && dc.st.bk_mode == OPAQUE) gap = canvas.solid(dc.st.bk_color, dc.st.rop2);
    int period = 0;
    for (int v : pattern) period += v;
    auto plot = [&](int x, int y) {
        if (pattern.empty()) {
            canvas.set_pixel(x, y, paint);
            return;
        }
        // PS_DASH has period 24: phase 20 passes the 18 "on" pixels, leaves 2 and falls in the
        // gap. A solid pen returned above, so period is not zero here.
        int phase = dc.st.style_phase % period;
        ++dc.st.style_phase;
        bool on = true;
        for (int v : pattern) {
            if (phase < v) break;
            phase -= v;
            on = !on;
        }
        if (on)
            canvas.set_pixel(x, y, paint);
        else if (!gap.none())
            canvas.set_pixel(x, y, gap);
    };
    // A solid row segment covers its pixels once each, whatever the order:
    // one span instead of one call per pixel (frames and boxes are mostly these).
    auto segment = [&](POINT a, POINT b) {
        if (pattern.empty() && a.y == b.y && a.x != b.x) {
            // The span is half-open and must leave out b in either direction: from x 10 to x 4 it
            // covers 5 to 10, so left is 5 and right is 11.
            const int left = a.x < b.x ? a.x : b.x + 1;
            const int right = a.x < b.x ? b.x : a.x + 1;
            canvas.fill_span(a.y, left, right, paint);
            return;
        }
        line_pixels(a, b, plot);
    };
    std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) segment(points[i], points[i + 1]);
    // Each segment omits its end, which the next one starts with, so closing the path also paints
    // the last point.
    if (closed && n > 1) segment(points[n - 1], points[0]);
}

void stroke_region(Canvas& canvas, const Region& pixels) {
    Dc& dc = canvas.dc();
    PenInfo pen = pen_info(dc);
    if (pen.null) return;
    canvas.fill_region(pixels, canvas.solid(pen.color, dc.st.rop2));
}

}  // namespace zw::gdi
