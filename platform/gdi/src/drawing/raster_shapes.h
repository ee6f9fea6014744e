// Rasterisation of the filled shapes: which pixels an ellipse, a rounded
// rectangle or a polygon covers (pixel centres inside the shape), the
// one-pixel outline of a filled shape, and angular sectors for arcs.
#pragma once

#include <vector>

#include "region.h"

namespace zw::gdi {

// The ellipse inscribed in box (right and bottom exclusive).
Region ellipse_region(const RECT& box);
// A rectangle with corners rounded by ellipses of corner_w x corner_h.
Region round_rect_region(const RECT& box, int corner_w, int corner_h);
// Polygons (counts[i] points each), ALTERNATE or WINDING.
Region polygon_region(const POINT* points, const int* counts, int polygons, int fill_mode);

// The pixels of a region that have a 4-neighbour outside it: a thin,
// 8-connected outline.
Region region_outline(const Region& filled);

// A region shrunk or grown by d pixels on every side of a box.
inline RECT inflate(RECT r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// Angular sectors of an ellipse for arcs, pies and chords: from the radial
// through `start` counter-clockwise (as seen on the screen) to the radial
// through `end`; equal radials make the whole ellipse.
struct Sector {
    double cx = 0, cy = 0;
    double start = 0;  // radians, y pointing up
    double sweep = 0;  // radians, > 0
    bool contains(double px, double py) const;
    // Where a radial meets the ellipse of semi-axes a, b.
    static POINT radial_point(double cx, double cy, double a, double b, double angle);
};
Sector make_sector(const RECT& box, POINT start, POINT end, bool clockwise);

// The pixels of a region inside a sector, or on the arc's side of the chord
// between the sector's two end points on the ellipse of `box`.
Region region_in_sector(const Region& r, const Sector& s);
Region region_on_chord_side(const Region& r, const Sector& s, const RECT& box);

}  // namespace zw::gdi
