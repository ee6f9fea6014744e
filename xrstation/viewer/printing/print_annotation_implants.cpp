// Implant outlines printed over a radiograph. The stored object is never
// changed: a copy is turned to the displayed orientation and printed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "implant_object.h"
#include "plane_geometry.h"
#include "print_annotations.h"
#include "shared_gdi.h"
#include "win/gdi.h"

namespace {

constexpr int kGreyPen = 8;
constexpr int kWhitePen = 15;
constexpr int kLargestImage = 1 << 20;

std::int32_t read_i32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

LONG clamp_long(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

bool within(std::int64_t v, std::int64_t reach) {
    return v >= -reach && v <= reach;
}

// Calls f(offset of the first point, point count) for every polygon of the
// state whose count is 1-127. Polygons with other counts are stepped over;
// the walk ends at the first polygon (or count) that does not fit the
// state, whatever the counts stored say.
template <typename F> void each_printed_polygon(std::span<const std::uint8_t> state, F f) {
    if (state.size() < kImplantPolygonsAt) return;
    const std::int32_t polygons = read_i32(state.data() + offsetof(ImplantState, polygon_count));
    std::size_t at = kImplantPolygonsAt;
    for (std::int32_t p = 0; p < polygons; ++p) {
        if (state.size() - at < 8) return;
        const std::int32_t n = read_i32(state.data() + at);
        if (n < 0) return;
        const std::uint64_t bytes = 8 + 8 * std::uint64_t(n);
        if (state.size() - at < bytes) return;
        if (n >= 1 && n <= annotation::kMaxImplantPolygonPoints) f(at + 8, int(n));
        at += std::size_t(bytes);
    }
}

POINT point_at(std::span<const std::uint8_t> state, std::size_t at) {
    return POINT{read_i32(state.data() + at), read_i32(state.data() + at + 4)};
}

// Turns the copy's centre, frame and grip with OrientImplant and every
// polygon the print walk reaches with the same mirroring inside the box, so
// that polygons after a stepped-over one are turned too.
void orient_copy(int code, std::span<std::uint8_t> state, int width, int height) {
    ImplantState s;
    if (!ReadImplantState(state, &s) || s.format > 100) return;
    POINT frame[5];
    for (int i = 0; i < 5; ++i) frame[i] = POINT{s.frame[2 * i], s.frame[2 * i + 1]};
    RECT b;
    GetPolygonBounds(frame, 5, &b);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    const int ox = (bw - s.width) / 2 - b.left, oy = (bh - s.height) / 2 - b.top;

    const std::int32_t polygons = s.polygon_count;
    s.polygon_count = 0;
    WriteImplantState(state, s);
    OrientImplant(code, state, width, height);
    ReadImplantState(state, &s);
    s.polygon_count = polygons;
    WriteImplantState(state, s);

    constexpr std::int64_t kReach = 1 << 24; // beyond any point the print keeps
    each_printed_polygon(state, [&](std::size_t at, int n) {
        for (int i = 0; i < n; ++i) {
            const std::size_t here = at + 8 * std::size_t(i);
            POINT p = point_at(state, here);
            if (!within(p.x, kReach) || !within(p.y, kReach)) continue; // not printed anyway
            OrientBoxPoint(code, ox, oy, bw, bh, &p);
            const std::int32_t xy[2] = {p.x, p.y};
            std::memcpy(state.data() + here, xy, 8);
        }
    });
}

} // namespace

void PrintImplantAnnotation(HDC dc, const RECT* target, std::span<const std::uint8_t> object, int code, int width,
                            int height) {
    if (object.size() <= sizeof(AnnotationHeader)) return;
    if (width <= 0 || height <= 0 || width > kLargestImage || height > kLargestImage) return;
    if (!IsImplantOrientation(code & 0xFF)) return;
    std::vector<std::uint8_t> copy(object.begin(), object.end());
    const std::span<std::uint8_t> state = std::span<std::uint8_t>(copy).subspan(sizeof(AnnotationHeader));
    ImplantState s;
    if (!ReadImplantState(state, &s)) return;
    orient_copy(code & 0xFF, state, width, height);
    PrintImplantObject(dc, target, state, width, height);
}

void PrintImplantObject(HDC dc, const RECT* target, std::span<const std::uint8_t> state, int width, int height) {
    ImplantState s;
    if (width <= 0 || height <= 0 || !ReadImplantState(state, &s)) return;
    // An implant no placing could make (a box far outside the image) is not
    // printed, as the pane does not show it.
    const int reach = 2 * std::max(width, height);
    if (!within(s.centre_x, reach) || !within(s.centre_y, reach) || !within(s.width, reach) ||
        !within(s.height, reach))
        return;
    const LONG across = target->right - target->left, down = target->bottom - target->top;
    const std::int64_t left = s.centre_x - s.width / 2, top = s.centre_y - s.height / 2;
    const std::int64_t right = left + s.width, bottom = top + s.height;
    const std::int64_t a_x = left * across / width, a_y = top * down / height;
    const std::int64_t printed_width = right * across / width - a_x, printed_height = bottom * down / height - a_y;
    const std::int64_t origin_x = a_x + target->left, origin_y = a_y + target->top;
    const int box_width = std::max(s.width, 1), box_height = std::max(s.height, 1);

    const COLORREF colour = s.color;
    const bool dark = colour == RGB(0, 0, 0) || colour == RGB(128, 128, 128);
    HGDIOBJ old_pen = SelectSharedPen(dc, dark ? kWhitePen : kGreyPen);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    const int old_rop = SetROP2(dc, R2_COPYPEN);

    const int point_reach = 2 * std::max(box_width, box_height);
    std::vector<POINT> points;
    each_printed_polygon(state, [&](std::size_t at, int n) {
        points.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const POINT p = point_at(state, at + 8 * std::size_t(i));
            if (!within(p.x, point_reach) || !within(p.y, point_reach)) return;
            points[std::size_t(i)] = POINT{clamp_long(p.x * printed_width / box_width + origin_x),
                                           clamp_long(p.y * printed_height / box_height + origin_y)};
        }
        Polygon(dc, points.data(), n);
    });

    SetROP2(dc, old_rop);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    if (old_pen) SelectObject(dc, old_pen);
}
