/*
 * Turns ellipses, rounded rectangles and polygons into regions by testing pixel centres, and cuts
 * regions down to outlines, sectors and chord sides. The shape builders gather spans row by row
 * from the top of the shape and hand them to Region::from_rows. Angles have y pointing up while
 * rows grow downwards, which is why the sector code subtracts y from cy. A sector is built by
 * make_sector and then given to one of the two pixel filters, which return the region whole when
 * the sweep is a full turn.
 */
#include "raster_shapes.h"

#include <algorithm>
#include <cmath>

#include "win/gdi.h"

namespace zw::gdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Slack for pixel centres that lie exactly on an edge, so that floating-point noise doesn't decide
// whether they are in.
constexpr double kEpsilon = 1e-9;

// The inclusive pixel extent [x0, x1] of row y of the ellipse in box; false
// when the row misses it.
bool ellipse_row(const RECT& box, int y, int& x0, int& x1) {
    double w = box.right - box.left, h = box.bottom - box.top;
    double a = w / 2.0, b = h / 2.0;
    double cx = box.left + a, cy = box.top + b;
    // Rows are sampled at their centre. In a 4 x 4 box at the origin, row 0 has dy = -1.5, t =
    // 0.4375 and ext of about 1.32, so x0 = ceil(0.18) = 1 and x1 = floor(2.82) = 2.
    double dy = (y + 0.5) - cy;
    if (std::fabs(dy) > b + kEpsilon) return false;
    double t = 1.0 - (dy * dy) / (b * b);
    double ext = t > 0 ? a * std::sqrt(t) : 0.0;
    x0 = static_cast<int>(std::ceil(cx - ext - 0.5 - kEpsilon));
    x1 = static_cast<int>(std::floor(cx + ext - 0.5 + kEpsilon));
    // Near the tip of a narrow ellipse of even width no pixel centre may fall inside, and x0 then
    // ends up past x1.
    return x0 <= x1;
}

}  // namespace

Region ellipse_region(const RECT& in) {
    RECT box = normalized(in);
    if (rect_empty(box)) return Region();
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(box.bottom - box.top));
    for (int y = box.top; y < box.bottom; ++y) {
        int x0, x1;
        // x1 is inclusive and a span's right end is exclusive, hence the + 1. A missed row stays
        // in place but empty, so the rows below keep their y.
        if (ellipse_row(box, y, x0, x1)) rows[static_cast<std::size_t>(y - box.top)].push_back(Span{x0, x1 + 1});
    }
    return Region::from_rows(box.top, std::move(rows));
}

Region round_rect_region(const RECT& in, int corner_w, int corner_h) {
    RECT box = normalized(in);
    if (rect_empty(box)) return Region();
    int w = box.right - box.left, h = box.bottom - box.top;
    // Corners are clamped to the box, so at the largest size the figure becomes its inscribed
    // ellipse.
    int ew = std::min(std::abs(corner_w), w), eh = std::min(std::abs(corner_h), h);
    if (ew < 2 || eh < 2) return Region(box);
    RECT corner{0, 0, ew, eh};
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(h));
    for (int y = box.top; y < box.bottom; ++y) {
        int top_index = y - box.top, bottom_index = box.bottom - 1 - y;
        // Row of the corner ellipse that shapes this row, or -1 between the corners. With h = 10
        // and eh = 4, rows 0 and 1 use ellipse rows 0 and 1, rows 8 and 9 use 2 and 3, and rows 2
        // to 7 run the full width.
        int ei = -1;
        if (top_index < eh / 2)
            ei = top_index;
        else if (bottom_index < eh / 2)
            ei = eh - 1 - bottom_index;
        auto& row = rows[static_cast<std::size_t>(y - box.top)];
        if (ei < 0) {
            row.push_back(Span{box.left, box.right});
            continue;
        }
        int x0, x1;
        if (!ellipse_row(corner, ei, x0, x1)) continue;
        // The right side gives up as many pixels as the ellipse row leaves free on its right: with
        // ew = 4 and x1 = 2 that is 4 - 1 - 2 = 1.
        row.push_back(Span{box.left + x0, box.right - (ew - 1 - x1)});
    }
    return Region::from_rows(box.top, std::move(rows));
}

// Cuts each row's centre line with the edges, sorts the crossings by x and fills between them. Any
// fill mode other than WINDING is handled as ALTERNATE.
Region polygon_region(const POINT* points, const int* counts, int polygons, int fill_mode) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    int top = INT32_MAX, bottom = INT32_MIN;
    const POINT* p = points;
    for (int k = 0; k < polygons; ++k) {
        int n = counts[k];
        // A ring too short to have an edge is skipped, but the pointer must still pass its points
        // or later rings would read the wrong ones.
        if (n < 2) {
            p += std::max(n, 0);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            POINT a = p[i], b = p[(i + 1) % n];
            top = std::min<int>(top, a.y);
            bottom = std::max<int>(bottom, a.y);
            // A level edge never crosses a row centre, and its zero height would be a divisor
            // below.
            if (a.y == b.y) continue;
            edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), a.y < b.y ? 1 : -1});
        }
        p += n;
    }
    if (edges.empty() || top >= bottom) return Region();
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(bottom - top));
    std::vector<std::pair<double, int>> xs;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (const Edge& e : edges) {
            double ymin = std::min(e.y0, e.y1), ymax = std::max(e.y0, e.y1);
            // Vertices are whole numbers and yc ends in .5, so the line can't run through a vertex
            // and a corner isn't counted twice.
            if (yc < ymin || yc >= ymax) continue;
            // An edge from (0,0) to (4,2) crosses row 0, where yc = 0.5, at x = 0.5 * 4 / 2 = 1.
            double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            xs.emplace_back(x, e.dir);
        }
        std::sort(xs.begin(), xs.end(), [](auto& a, auto& b) { return a.first < b.first; });
        auto& row = rows[static_cast<std::size_t>(y - top)];
        auto add = [&](double xa, double xb) {
            // Both ends round the same way, so spans that share a crossing neither overlap nor
            // leave a gap. Crossings at 1.5 and 3.5 give x0 = 1 and x1 = 3: the centre on the left
            // edge is in, the one on the right edge is out.
            int x0 = static_cast<int>(std::ceil(xa - 0.5 - kEpsilon));
            int x1 = static_cast<int>(std::ceil(xb - 0.5 - kEpsilon));
            if (x0 < x1) row.push_back(Span{x0, x1});
        };
        if (fill_mode == WINDING) {
            int winding = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                winding += xs[i].second;
                // The gap after a crossing is inside while the edges passed so far, +1 downwards
                // and -1 upwards, don't cancel out.
                if (winding != 0) add(xs[i].first, xs[i + 1].first);
            }
        } else {
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) add(xs[i].first, xs[i + 1].first);
        }
    }
    return Region::from_rows(top, std::move(rows));
}

Region region_outline(const Region& filled) {
    if (filled.empty()) return Region();
    // A pixel stays in inner only if all four shifted copies cover it too, that is, if its four
    // neighbours are in the region. A 4 x 3 rectangle keeps a 2 x 1 core and yields an outline of
    // 10 pixels.
    Region inner = filled;
    const int offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& o : offsets) {
        Region shifted = filled;
        shifted.offset(o[0], o[1]);
        inner = Region::combine(inner, shifted, RegionOp::And);
    }
    return Region::combine(filled, inner, RegionOp::Diff);
}

bool Sector::contains(double px, double py) const {
    if (sweep >= 2 * kPi - kEpsilon) return true;
    double angle = std::atan2(cy - py, px - cx);
    // The angle is measured from start and folded into one turn, so sectors that cross the jump of
    // atan2 at pi need no special case.
    double d = std::fmod(angle - start, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    return d <= sweep + 1e-7;
}

POINT Sector::radial_point(double cx, double cy, double a, double b, double angle) {
    double x = cx + a * std::cos(angle), y = cy - b * std::sin(angle);
    // Pixel n has its centre at n + 0.5, so half a pixel is taken off before rounding: 9.5 becomes
    // pixel 9.
    return POINT{static_cast<LONG>(std::lround(x - 0.5)), static_cast<LONG>(std::lround(y - 0.5))};
}

Sector make_sector(const RECT& in, POINT start, POINT end, bool clockwise) {
    RECT box = normalized(in);
    Sector s;
    s.cx = (box.left + box.right) / 2.0;
    s.cy = (box.top + box.bottom) / 2.0;
    double a0 = std::atan2(s.cy - start.y, start.x - s.cx);
    double a1 = std::atan2(s.cy - end.y, end.x - s.cx);
    // A clockwise arc covers the same pixels as the counter-clockwise one between swapped ends.
    // The sweep can thus stay positive, but s.start then lies on the radial through end.
    if (clockwise) std::swap(a0, a1);
    double sweep = std::fmod(a1 - a0, 2 * kPi);
    if (sweep < 0) sweep += 2 * kPi;
    if (sweep < 1e-12) sweep = 2 * kPi;
    s.start = a0;
    s.sweep = sweep;
    return s;
}

namespace {

// Tests each pixel of r at its centre and keeps those that pass. The cost grows with the pixel
// count of r, not with its number of spans.
template <class Keep>
Region filter_pixels(const Region& r, Keep keep) {
    if (r.empty()) return Region();
    RECT b = r.bounds();
    std::vector<std::vector<Span>> rows(static_cast<std::size_t>(b.bottom - b.top));
    for (const Band& band : r.bands())
        for (int y = band.top; y < band.bottom; ++y)
            for (const Span& s : band.spans)
                for (int x = s.left; x < s.right; ++x)
                    if (keep(x + 0.5, y + 0.5)) rows[static_cast<std::size_t>(y - b.top)].push_back(Span{x, x + 1});
    return Region::from_rows(b.top, std::move(rows));
}

}  // namespace

Region region_in_sector(const Region& r, const Sector& s) {
    if (s.sweep >= 2 * kPi - kEpsilon) return r;
    return filter_pixels(r, [&](double x, double y) { return s.contains(x, y); });
}

Region region_on_chord_side(const Region& r, const Sector& s, const RECT& in) {
    if (s.sweep >= 2 * kPi - kEpsilon) return r;
    RECT box = normalized(in);
    double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    double x1 = s.cx + a * std::cos(s.start), y1 = s.cy - b * std::sin(s.start);
    double x2 = s.cx + a * std::cos(s.start + s.sweep), y2 = s.cy - b * std::sin(s.start + s.sweep);
    double mid = s.start + s.sweep / 2;
    double xm = s.cx + a * std::cos(mid), ym = s.cy - b * std::sin(mid);
    double length = std::hypot(x2 - x1, y2 - y1);
    // Guards the division in side when the two end points all but coincide.
    if (length < kEpsilon) length = 1;
    auto side = [&](double x, double y) { return ((x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)) / length; };
    // The middle of the arc shows which side of the chord to keep. Since side returns a distance
    // in pixels, the half-pixel tolerance below also keeps pixels that the chord itself runs
    // through.
    double arc_side = side(xm, ym);
    return filter_pixels(r, [&](double x, double y) {
        double v = side(x, y);
        return arc_side >= 0 ? v >= -0.5 : v <= 0.5;
    });
}

}  // namespace zw::gdi
