// Painting an implant over its pane: the polygons filled with the implant's
// colour and outlined with a shared pen (lime when selected, white for a
// black or grey implant, else grey).
#include <algorithm>
#include <cstring>
#include <vector>

#include "implant_models.h"
#include "implant_object.h"
#include "pane_geometry.h"
#include "shared_gdi.h"
#include "win/gdi.h"

namespace {

// Indexes for SelectSharedPen.
constexpr int kGreyPen = 8;
constexpr int kLimePen = 10;
constexpr int kWhitePen = 15;

// Implants read from a file that no placing could make (a box or points
// far outside the image) are not painted.
bool near_image(std::int64_t v, int reach) {
    return v >= -reach && v <= reach;
}

} // namespace

void PaintImplant(HWND pane, HDC dc, int code, int selected, int width, int height,
                  std::span<const std::uint8_t> object) {
    if (!IsImplantOrientation(code) || object.size() <= sizeof(AnnotationHeader)) return;
    // Everything below works on a copy, so the mirroring for display does not reach the stored
    // object.
    ImplantBytes state(object.begin() + sizeof(AnnotationHeader), object.end());
    ImplantState s;
    if (!ReadImplantState(state, &s)) return;
    OrientImplant(code, state, width, height);
    ReadImplantState(state, &s);
    const int reach = 2 * std::max({width, height, 1});
    if (!near_image(s.centre_x, reach) || !near_image(s.centre_y, reach) || !near_image(s.width, reach) ||
        !near_image(s.height, reach))
        return;
    // The corners go through the window mapping separately, and their distance then gives the
    // box's size in window pixels, zoom included. A width of 101 runs from centre - 50 to centre +
    // 51.
    POINT a{s.centre_x - s.width / 2, s.centre_y - s.height / 2};
    POINT b{a.x + s.width, a.y + s.height};
    ImageToWindowPoint(pane, width, height, &a);
    ImageToWindowPoint(pane, width, height, &b);
    const std::int64_t box_w = b.x - a.x, box_h = b.y - a.y;
    // These are divisors below: an empty box must not divide by zero.
    const int iw = s.width > 0 ? s.width : 1, ih = s.height > 0 ? s.height : 1;

    const COLORREF colour = s.color;
    const int pen = selected ? kLimePen : (colour == RGB(0, 0, 0) || colour == RGB(128, 128, 128)) ? kWhitePen
                                                                                                 : kGreyPen;
    HGDIOBJ old_pen = SelectSharedPen(dc, pen);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    const int old_rop = SetROP2(dc, R2_COPYPEN);

    const std::span<const std::uint8_t> data = std::span<const std::uint8_t>(state).subspan(kImplantPolygonsAt);
    // The loop runs over walk.polygons, those found to fit, and not over the state's own
    // polygon_count.
    const ImplantPolygonWalk walk = WalkImplantPolygons(data, s.polygon_count);
    const int point_reach = 2 * std::max({iw, ih, 1});
    std::size_t at = 0;
    std::vector<POINT> points;
    for (int p = 0; p < walk.polygons; ++p) {
        std::int32_t n;
        std::memcpy(&n, data.data() + at, 4);
        points.resize(std::size_t(n));
        bool near = true;
        for (int i = 0; i < n; ++i) {
            std::int32_t xy[2];
            // A polygon is 8 bytes of head, the first 4 being the point count, then 8 bytes per
            // point: 5 points take 48 bytes.
            std::memcpy(xy, data.data() + at + 8 + 8 * std::size_t(i), 8);
            near = near && near_image(xy[0], point_reach) && near_image(xy[1], point_reach);
            // box_w is 64 bits wide, which keeps the product from overflowing before the division.
            // In a box 60 wide shown 120 wide, x = 30 lands 30 * 120 / 60 = 60 right of a.x.
            points[std::size_t(i)] = POINT{static_cast<LONG>(xy[0] * box_w / iw + a.x),
                                           static_cast<LONG>(xy[1] * box_h / ih + a.y)};
        }
        // One far point leaves out its whole polygon; the others are still painted.
        if (near) Polygon(dc, points.data(), n);
        at += 8 + 8 * std::size_t(n);
    }

    SetROP2(dc, old_rop);
    SelectObject(dc, old_brush);
    // The brush may only be deleted once the old one is selected again.
    DeleteObject(brush);
    if (old_pen) SelectObject(dc, old_pen);
}
