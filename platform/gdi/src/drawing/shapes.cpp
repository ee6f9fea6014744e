// Closed shapes: rectangles, ellipses, rounded rectangles, arcs, pies,
// chords and polygons. The pen outlines and the brush fills the rest, each
// pixel touched once, so the raster operation applies once.
#include <cmath>
#include <vector>

#include "mapping.h"
#include "polygon_interior.h"
#include "raster_shapes.h"
#include "stroke.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// The pixels of one-pixel lines through the points (all their pixels, the
// end points included).
Region thin_path_region(const std::vector<POINT>& points, bool closed) {
    // With no points, top and bottom would keep their start values and give a meaningless row
    // count.
    if (points.empty()) return Region();
    int top = INT32_MAX, bottom = INT32_MIN;
    for (const POINT& p : points) {
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
    }
    // bottom is the row of the lowest point and is itself drawn, hence the + 1.
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(bottom - top + 1));
    auto plot = [&](int x, int y) { rows[static_cast<std::size_t>(y - top)].push_back(Span{x, x + 1}); };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) line_pixels(points[i], points[i + 1], plot);
    if (closed && points.size() > 2) line_pixels(points.back(), points.front(), plot);
    // No line starts at the last point of an open path, so it is plotted by itself. A closed ring
    // of one or two points is handled the same way, since a closing line would only retrace the
    // first one.
    if (!closed || points.size() <= 2) plot(points.back().x, points.back().y);
    return Region::from_rows(top, std::move(rows));
}

Region path_region(const std::vector<POINT>& points, bool closed, int width) {
    return width > 1 ? wide_path_region(points, closed, width) : thin_path_region(points, closed);
}

// The pen ring and the brush interior of a box-shaped figure.
struct Parts {
    Region pen;
    Region interior;
};

// Derives pen and interior by calling shape, which maps a RECT to a Region, on boxes grown or
// shrunk for the pen. The pen is cut from the same outer shape that surrounds the interior, so the
// two share no pixel and leave no gap. With a null pen, parts.pen stays empty.
template <class Shape>
Parts box_parts(const RECT& box, const PenInfo& pen, Shape shape) {
    Parts parts;
    if (pen.null) {
        // Without a pen the figure is one pixel smaller to the right and
        // below, as documented for the filled shapes.
        parts.interior = shape(RECT{box.left, box.top, box.right - 1, box.bottom - 1});
        return parts;
    }
    int w = pen.width;
    // An inside frame takes its whole width from within the box, so the outer shape isn't grown.
    if (pen.style == PS_INSIDEFRAME) {
        Region outer = shape(box);
        parts.interior = shape(inflate(box, -w));
        parts.pen = Region::combine(outer, parts.interior, RegionOp::Diff);
    } else if (w == 1) {
        Region outer = shape(box);
        parts.pen = region_outline(outer);
        parts.interior = Region::combine(outer, parts.pen, RegionOp::Diff);
    } else {
        // The pen straddles the edge, with o pixels outside and w - o inside: a width of 5 splits
        // into 2 and 3, a width of 4 into 1 and 3.
        int o = (w - 1) / 2;
        Region outer = shape(inflate(box, o));
        parts.interior = shape(inflate(box, -(w - o)));
        parts.pen = Region::combine(outer, parts.interior, RegionOp::Diff);
    }
    return parts;
}

void paint_parts(Canvas& canvas, const Parts& parts, bool fill) {
    Dc& dc = canvas.dc();
    if (fill) canvas.fill_region(parts.interior, canvas.brush_paint(dc.st.rop2));
    stroke_region(canvas, parts.pen);
}

RECT device_box(Dc& dc, int left, int top, int right, int bottom) {
    return rect_to_device(dc.st, RECT{left, top, right, bottom});
}

// Arc only strokes the curve. Pie adds the two lines to the centre, Chord the straight line
// between the ends, and both of these are filled as well.
enum class ArcKind { Arc, Pie, Chord };

// Builds pen and interior of the whole ellipse first, then cuts both down to the sector. The
// straight sides are added to the pen before the fill is worked out, because the fill has to leave
// out their pixels.
BOOL draw_arc(HDC hdc, ArcKind kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    // A canvas that isn't ok makes the call succeed without drawing. The other shape functions
    // here do the same.
    if (!canvas.ok()) return TRUE;
    RECT box = device_box(*dc, left, top, right, bottom);
    if (rect_empty(box)) return TRUE;
    // The radial points are mapped like the box, so the angles are measured in device space.
    POINT ps = to_device(dc->st, POINT{xs, ys}), pe = to_device(dc->st, POINT{xe, ye});
    // A mapping that flips one axis turns the arc's direction round.
    bool flipped = (dc->st.viewport_ext.cx < 0) != (dc->st.window_ext.cx < 0);
    // Mirroring one axis reverses the direction, but mirroring both is only a half turn, so the
    // two tests are combined by exclusive or and cancel out.
    flipped ^= (dc->st.viewport_ext.cy < 0) != (dc->st.window_ext.cy < 0);
    bool clockwise = (dc->st.arc_direction == AD_CLOCKWISE) != flipped;
    Sector sector = make_sector(box, ps, pe, clockwise);
    PenInfo pen = pen_info(*dc);
    Parts parts = box_parts(box, pen, ellipse_region);
    Region pen_pixels = region_in_sector(parts.pen, sector);
    // A full turn has no ends to join, so pies and chords then get no straight sides.
    const bool full = sector.sweep >= 2 * 3.14159265358979 - 1e-9;
    if (kind != ArcKind::Arc && !full && !pen.null) {
        // Half a pixel less puts the line ends on the outermost pixel centres. In a box 10 wide
        // starting at 0, a = 4.5 and cx = 5, so angle 0 gives 9.5 and thus column 9, the last one.
        double a = (box.right - box.left) / 2.0 - 0.5, b = (box.bottom - box.top) / 2.0 - 0.5;
        if (pen.style == PS_INSIDEFRAME) {
            // An inside frame has its centre line further in: a width of 5 moves it by 2.
            a -= (pen.width - 1) / 2.0;
            b -= (pen.width - 1) / 2.0;
        }
        POINT p1 = Sector::radial_point(sector.cx, sector.cy, a, b, sector.start);
        POINT p2 = Sector::radial_point(sector.cx, sector.cy, a, b, sector.start + sector.sweep);
        POINT c{static_cast<LONG>(std::lround(sector.cx - 0.5)), static_cast<LONG>(std::lround(sector.cy - 0.5))};
        // The path is left open because the arc already joins p2 to p1.
        std::vector<POINT> path = kind == ArcKind::Pie ? std::vector<POINT>{p1, c, p2} : std::vector<POINT>{p1, p2};
        pen_pixels = Region::combine(pen_pixels, path_region(path, false, pen.width), RegionOp::Or);
    }
    if (kind != ArcKind::Arc) {
        Region inside = kind == ArcKind::Pie ? region_in_sector(parts.interior, sector)
                                             : region_on_chord_side(parts.interior, sector, box);
        // The straight sides run through the interior, so their pixels are removed from the fill.
        // Otherwise a raster operation such as R2_XORPEN would act on them twice.
        inside = Region::combine(inside, pen_pixels, RegionOp::Diff);
        canvas.fill_region(inside, canvas.brush_paint(dc->st.rop2));
    }
    stroke_region(canvas, pen_pixels);
    return TRUE;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    RECT box = device_box(*dc, left, top, right, bottom);
    PenInfo pen = pen_info(*dc);
    auto rect_shape = [](const RECT& r) { return Region(r); };
    // Dashes need the order of pixels along the edge, which a region doesn't keep, so this case
    // strokes a path instead of going through box_parts.
    if (!pen.null && pen.width == 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
        // Dashed outline: the pen walks round the edges.
        canvas.fill_region(Region(inflate(box, -1)), canvas.brush_paint(dc->st.rop2));
        // Starts the dash pattern afresh, so it begins at the top left corner whatever was drawn
        // before.
        dc->st.style_phase = 0;
        // The box excludes its right and bottom, so the path runs through right - 1 and bottom -
        // 1: a box of 0..10 has its corners at 0 and 9.
        stroke_path(canvas, {POINT{box.left, box.top}, POINT{box.right - 1, box.top}, POINT{box.right - 1, box.bottom - 1},
                             POINT{box.left, box.bottom - 1}},
                    true);
        return TRUE;
    }
    paint_parts(canvas, box_parts(box, pen, rect_shape), true);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    RECT box = device_box(*dc, left, top, right, bottom);
    paint_parts(canvas, box_parts(box, pen_info(*dc), ellipse_region), true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    RECT box = device_box(*dc, left, top, right, bottom);
    int ew = length_x_to_device(dc->st, ellipse_width), eh = length_y_to_device(dc->st, ellipse_height);
    // With ew = 10 and a pen of 5, the outer box is 4 wider and gets corners of 14, and the inner
    // one is 6 narrower and gets 4. The change in width serves for the height too, as box_parts
    // alters both by the same amount.
    auto shape = [&](const RECT& r) {
        // The corners keep their size as the figure grows or shrinks for
        // the pen, less what the pen takes.
        int grow = (r.right - r.left) - (box.right - box.left);
        return round_rect_region(r, ew + grow, eh + grow);
    };
    paint_parts(canvas, box_parts(box, pen_info(*dc), shape), true);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return draw_arc(hdc, ArcKind::Arc, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    // A line from the current position to the arc's start, the arc, and the
    // current position moves to the arc's end.
    RECT box = normalized(RECT{left, top, right, bottom});
    // The work here stays in logical units, because LineTo takes logical points. draw_arc gets the
    // caller's values and maps them itself.
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    // Moves a radial point onto the ellipse along its angle from the centre: in a box of 0..10
    // both ways, (20,5) has angle 0 and lands on (10,5).
    auto on_ellipse = [&](int x, int y) {
        double angle = std::atan2(cy - y, x - cx);
        return POINT{static_cast<LONG>(std::lround(cx + a * std::cos(angle))), static_cast<LONG>(std::lround(cy - b * std::sin(angle)))};
    };
    POINT start = on_ellipse(xs, ys), end = on_ellipse(xe, ye);
    LineTo(hdc, start.x, start.y);
    BOOL ok = draw_arc(hdc, ArcKind::Arc, left, top, right, bottom, xs, ys, xe, ye);
    // Must come after LineTo, which is given the arc's start. draw_arc doesn't set the position,
    // so it is set here, whatever draw_arc returned.
    dc->st.position = end;
    return ok;
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return draw_arc(hdc, ArcKind::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return draw_arc(hdc, ArcKind::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

// Fills all rings as one figure, so that holes and overlaps follow the fill mode, and strokes them
// as one region, so that a pixel shared by two rings is painted once.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    if (!points || !counts || polygons <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int total = 0;
    // All counts are checked before anything is drawn, so one bad ring rejects the whole call. The
    // sum gives the number of points to read.
    for (int k = 0; k < polygons; ++k) {
        if (counts[k] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        total += counts[k];
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return TRUE;
    std::vector<POINT> device(static_cast<std::size_t>(total));
    // Points are mapped before rasterising and keep their order, so counts divides device into
    // rings just as it divides points.
    for (int i = 0; i < total; ++i) device[static_cast<std::size_t>(i)] = to_device(dc->st, points[i]);
    const Region geometric = polygon_region(device.data(), counts, polygons, dc->st.poly_fill_mode);
    PenInfo pen = pen_info(*dc);
    Region pen_pixels, outline;
    std::size_t at = 0;
    for (int k = 0; k < polygons; ++k) {
        std::vector<POINT> ring(device.begin() + static_cast<std::ptrdiff_t>(at),
                                device.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(counts[k])));
        // Collected even with a null pen, because enclosed_interior needs the outline as its
        // walls.
        outline = Region::combine(outline, thin_path_region(ring, true), RegionOp::Or);
        if (!pen.null && pen.width > 1)
            pen_pixels = Region::combine(pen_pixels, path_region(ring, true, pen.width), RegionOp::Or);
        at += static_cast<std::size_t>(counts[k]);
    }
    // A pen of at most one pixel covers exactly the outline, so its region is reused.
    if (!pen.null && pen.width <= 1) pen_pixels = outline;
    // The fill is what the one-pixel outline closes in, so that it meets an
    // outline drawn with it or over it: no gap, no spill on diagonal edges.
    // Without a pen the outline's own pixels inside the edges are filled too.
    Region interior = enclosed_interior(geometric, outline);
    // enclosed_interior leaves out the outline's own pixels. A thin pen paints them itself, but
    // with no pen or a wide one those within the edges are handed to the fill.
    if (pen.null || pen.width > 1)
        interior = Region::combine(interior, Region::combine(outline, geometric, RegionOp::And), RegionOp::Or);
    // A wide pen reaches into the interior, so its pixels are taken out and the raster operation
    // acts on them only once.
    canvas.fill_region(Region::combine(interior, pen_pixels, RegionOp::Diff), canvas.brush_paint(dc->st.rop2));
    stroke_region(canvas, pen_pixels);
    return TRUE;
}

// The address of count serves as an array of one ring. Null points or a count below 2 are refused
// by PolyPolygon.
BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolyPolygon(hdc, points, &count, 1); }
