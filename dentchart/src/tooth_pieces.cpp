/*
 * Draws the parts of one tooth with GDI, from the static record that the constructor looks up. The
 * drawing methods turn request bits into entries of the record's arrays. Outlines pass through
 * polygon(), line lists through lines() and polyline(), and these apply the tilt when asked. The
 * ring of a ground tooth is built differently, as a region in device units. Where a method selects
 * no pen or brush of its own, the caller's selection in the DC decides the look.
 */
#include "tooth_pieces.h"

#include <algorithm>
#include <array>
#include <vector>

#include "gdi_objects.h"
#include "shape_templates.h"

namespace dentchart {
namespace {

// Where each face bit is stored among the occlusal and the side faces
// (-1: the view has no such face).
int occlusal_index(int bit) {
    switch (bit) {
    case kFaceBiting: return 0;
    case kFaceMesial: return 1;
    case kFaceVestibular: return 2;
    case kFaceDistal: return 3;
    case kFaceLingual: return 4;
    default: return -1;
    }
}
// The order differs from the occlusal one: kFaceMesial is entry 1 there and entry 0 here. Both
// mappings must match the array order in ToothRecord.
int side_index(int bit) {
    switch (bit) {
    case kFaceMesial: return 0;
    case kFaceBiting: return 1;
    case kFaceDistal: return 2;
    case kFaceVestibular: return 3;
    case kFaceNeck: return 4;
    default: return -1;
    }
}

// Faces in drawing order, with the views they exist in.
struct FaceOrder {
    int bit;
    // These flags guard the -1 results: an index is looked up only when the view's flag is set, so
    // a face that a view lacks never reaches an array.
    bool occlusal, side;
};
constexpr FaceOrder kFaceOrder[] = {{kFaceBiting, true, true},     {kFaceMesial, true, true},
                                    {kFaceVestibular, true, true}, {kFaceDistal, true, true},
                                    {kFaceLingual, true, false},   {kFaceNeck, false, true}};

// Roots in drawing order: the back roots first.
constexpr int kRootDrawOrder[4] = {2, 3, 0, 1};

// A zero in either coordinate counts as no anchor, so (0, 40) is treated as absent too.
bool anchored(POINT p) { return p.x != 0 && p.y != 0; }

// Moves a template to its anchor: anchor (100, 60) with offset (-2, 5) gives (98, 65).
template <class Shape>
std::vector<POINT> placed(POINT anchor, const Shape& shape) {
    std::vector<POINT> points;
    points.reserve(shape.size());
    for (const Offset& o : shape) points.push_back({anchor.x + o.x, anchor.y + o.y});
    return points;
}

// Reads points[0] at once, so the span must not be empty; face_marker() tests for that first.
RECT bounding_box(std::span<const POINT> points) {
    RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

void cross(HDC dc, POINT a, POINT b) {
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    MoveToEx(dc, b.x, a.y, nullptr);
    LineTo(dc, a.x, b.y);
}

}  // namespace

// The record is fetched here, so quadrant and tooth must already be valid.
ToothPieces::ToothPieces(HDC dc, int quadrant, int tooth, int views, Tilt tilt)
    : dc_(dc), quadrant_(quadrant), tooth_(tooth), views_(views), tilt_(tilt),
      record_(tooth_record(quadrant, tooth)) {}

// Empty spans are dropped here, which lets callers pass absent shapes unchecked. With `tilt` false
// a default Tilt is used, which leaves the points as they are.
void ToothPieces::polygon(std::span<const POINT> points, bool tilt) {
    if (points.empty()) return;
    const TiltedPoints p(quadrant_, tooth_, tilt ? tilt_ : Tilt{}, points);
    Polygon(dc_, p.data(), p.count());
}

void ToothPieces::polyline(std::span<const POINT> points, bool tilt) {
    if (points.empty()) return;
    const TiltedPoints p(quadrant_, tooth_, tilt ? tilt_ : Tilt{}, points);
    Polyline(dc_, p.data(), p.count());
}

void ToothPieces::lines(LineList list, bool tilt) {
    // for_each_line() reuses one buffer, so each span is good only during the callback; polyline()
    // has finished with it on return.
    for_each_line(list, [&](std::span<const POINT> line) { polyline(line, tilt); });
}

void ToothPieces::crown() {
    if (side_view()) {
        polygon(record_.sideOutline, true);
        lines(record_.sideLines, true);
    }
    if (occlusal_view()) {
        polygon(record_.occlusalOutline, false);
        lines(record_.occlusalLines, false);
    }
}

void ToothPieces::roots(int root_bits) {
    // kRoot1 << i gives 0x80, 0x100, 0x200 and 0x400 for i = 0 to 3. Bits 0x280 thus draw root 2
    // and then root 0, so the front root covers the back one where they overlap.
    for (int i : kRootDrawOrder)
        if (root_bits & (kRoot1 << i)) polygon(record_.roots[i], true);
    // The ticks do not depend on root_bits and are drawn even when it is 0.
    lines(record_.gumTicks, true);
}

void ToothPieces::canals(int root_bits) {
    for (int i = 0; i < 4; ++i)
        if (root_bits & (kRoot1 << i)) polygon(record_.canals[i], true);
}

void ToothPieces::half_canals(int root_bits) {
    for (int i = 0; i < 4; ++i)
        if (root_bits & (kRoot1 << i)) polygon(record_.halfCanals[i], true);
}

void ToothPieces::faces(int face_bits) {
    for (const FaceOrder& f : kFaceOrder) {
        if (!(face_bits & f.bit)) continue;
        if (f.occlusal && occlusal_view()) polygon(record_.occlusalFaces[occlusal_index(f.bit)], false);
        if (f.side && side_view()) polygon(record_.sideFaces[side_index(f.bit)], true);
    }
}

void ToothPieces::root_markers(MarkerKind kind, int bits, HPEN pen) {
    Selection pen_in(dc_, pen);
    Selection hollow(dc_, GetStockObject(NULL_BRUSH));
    for (int i : kRootDrawOrder) {
        if (!(bits & (kRoot1 << i))) continue;
        const POINT m = record_.rootMarks[i];
        if (m.x == 0 || m.y == 0) continue;
        // The corners are tilted first and the ellipse's extra 4 units are added afterwards.
        // Without a tilt, a mark at (100, 50) gives corners (97, 47) and (103, 53) and an ellipse
        // box from (93, 43) to (107, 57).
        const POINT a = tilted({m.x - 3, m.y - 3});
        const POINT b = tilted({m.x + 3, m.y + 3});
        // Square has no form of its own on a root and takes the cross branch.
        if (kind == MarkerKind::Round)
            Ellipse(dc_, a.x - 4, a.y - 4, b.x + 4, b.y + 4);
        else
            cross(dc_, a, b);
    }
}

// Works from the face's bounding box and tilts its corners, not the outline. Round uses the given
// brush with the DC's current pen; Cross and Square use the given pen, and Square is filled with
// the DC's current brush.
void ToothPieces::face_marker(MarkerKind kind, const PolyRef& face, bool tilt, HPEN pen, HBRUSH brush) {
    if (!face.present()) return;
    const RECT box = bounding_box(face.span());
    auto at = [&](POINT p) { return tilt ? tilted(p) : p; };
    const POINT a = at({box.left, box.top});
    const POINT b = at({box.right, box.bottom});
    switch (kind) {
    case MarkerKind::Round: {
        Selection fill(dc_, brush);
        Ellipse(dc_, a.x, a.y, b.x, b.y);
        break;
    }
    case MarkerKind::Cross: {
        const int cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
        // The shorter side sets the size, so the arms stay at 45 degrees: a 20 by 12 box gives
        // half = 6 and a 12 by 12 cross.
        const int half = std::min((b.x - a.x) / 2, (b.y - a.y) / 2);
        Selection pen_in(dc_, pen);
        cross(dc_, {cx - half, cy - half}, {cx + half, cy + half});
        break;
    }
    case MarkerKind::Square: {
        const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        const POINT c0 = at({centre.x - 3, centre.y - 3});
        const POINT c1 = at({centre.x + 3, centre.y + 3});
        Selection pen_in(dc_, pen);
        Rectangle(dc_, c0.x, c0.y, c1.x, c1.y);
        break;
    }
    }
}

// Root and face bits do not overlap, so one call can mark both.
void ToothPieces::markers(MarkerKind kind, int bits, COLORREF colour) {
    const OwnedPen pen(CreatePen(PS_INSIDEFRAME, 2, colour));
    const OwnedBrush brush(CreateSolidBrush(colour));
    if (side_view()) root_markers(kind, bits, pen);
    for (const FaceOrder& f : kFaceOrder) {
        if (!(bits & f.bit)) continue;
        if (f.occlusal && occlusal_view())
            face_marker(kind, record_.occlusalFaces[occlusal_index(f.bit)], false, pen, brush);
        if (f.side && side_view()) face_marker(kind, record_.sideFaces[side_index(f.bit)], true, pen, brush);
    }
}

void ToothPieces::cap() {
    if (side_view()) polygon(record_.capOutline, true);
    if (occlusal_view()) {
        polygon(record_.occlusalOutline, false);
        lines(record_.occlusalLines, false);
    }
}

void ToothPieces::implant() {
    if (!anchored(record_.implantAnchor)) return;
    for (const auto& shape : upper_jaw(quadrant_) ? kUpperImplant : kLowerImplant)
        polygon(placed(record_.implantAnchor, shape), true);
}

void ToothPieces::post() {
    if (!anchored(record_.postAnchor)) return;
    const bool upper = upper_jaw(quadrant_);
    if (tooth_ <= 4) {
        for (const auto& shape : upper ? kUpperFrontPost : kLowerFrontPost)
            polygon(placed(record_.postAnchor, shape), true);
    } else {
        for (const auto& shape : upper ? kUpperMolarPost : kLowerMolarPost)
            polygon(placed(record_.postAnchor, shape), true);
    }
}

void ToothPieces::clasp() {
    polygon(record_.hookBand, true);
    // The arm pointers carry no count: a non-null one must lead to 4 points.
    if (record_.hookArmA) polygon(std::span<const POINT>(record_.hookArmA, 4), true);
    if (record_.hookArmB) polygon(std::span<const POINT>(record_.hookArmB, 4), true);
}

void ToothPieces::screw_posts(int root_bits) {
    const ScrewOutline& outline = screw_outline(quadrant_, tooth_);
    // The back roots' screws are drawn dotted.
    if (root_bits & (kRoot3 | kRoot4)) {
        // GDI draws dotted lines only with thin pens, and width 0 means one device pixel at any
        // scale. The back roots come first so that the front ones are drawn over them.
        const OwnedPen dotted(CreatePen(PS_DOT, 0, RGB(0, 0, 0)));
        Selection pen_in(dc_, dotted);
        for (int i : {2, 3})
            if ((root_bits & (kRoot1 << i)) && anchored(record_.screwAnchors[i]))
                polygon(placed(record_.screwAnchors[i], outline), true);
    }
    for (int i : {0, 1}) {
        if (!(root_bits & (kRoot1 << i)) || !anchored(record_.screwAnchors[i])) continue;
        polygon(placed(record_.screwAnchors[i], outline), true);
        if (tooth_ != 7) polyline(placed(record_.screwAnchors[i], screw_thread(quadrant_)), true);
    }
}

void ToothPieces::socket(bool gum_line_only) {
    polyline(gum_line_only ? record_.gumLine : record_.socketLine, true);
}

void ToothPieces::fill_crown_tilted(bool with_side) {
    if (with_side && side_view()) polygon(record_.sideOutline, true);
    if (occlusal_view()) polygon(record_.occlusalOutline, true);
}

void ToothPieces::all_roots_and_ticks() {
    for (int i = 0; i < 4; ++i) polygon(record_.roots[i], true);
    lines(record_.gumTicks, true);
}

void ToothPieces::ground_ring(HBRUSH fill, HBRUSH frame, POINT offset) {
    // Built in device units, so that the frame is one device pixel wide
    // whatever the scale of the chart.
    auto device_region = [&](const PolyRef& p) {
        std::vector<POINT> points(p.points, p.points + p.count);
        for (POINT& q : points) q = {q.x + offset.x, q.y + offset.y};
        // This uses the DC's current mapping, so the regions must be built before the switch to
        // MM_TEXT below.
        LPtoDP(dc_, points.data(), static_cast<int>(points.size()));
        return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
    };
    if (!record_.sideOutline.present() || !record_.capOutline.present()) return;
    const OwnedRegion crown(device_region(record_.sideOutline));
    const OwnedRegion cap(device_region(record_.capOutline));
    const OwnedRegion ring(CreateRectRgn(0, 0, 0, 0));
    // XOR keeps what lies in exactly one of the shapes; where the cap is inside the crown, that is
    // the band between the outlines.
    CombineRgn(ring, crown, cap, RGN_XOR);
    const int saved = SaveDC(dc_);
    // FillRgn and FrameRgn take logical coordinates. MM_TEXT with both origins at 0 makes these
    // equal to device pixels, so the regions land where they were built. RestoreDC then brings the
    // chart mapping back.
    SetMapMode(dc_, MM_TEXT);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    FillRgn(dc_, ring, fill);
    FrameRgn(dc_, ring, frame, 1, 1);
    RestoreDC(dc_, saved);
}

}  // namespace dentchart
