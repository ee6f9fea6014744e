/*
 * Paints pieces of the gums bitmap onto the chart DC. Each painter checks the colour depth, loads
 * the picture on demand and ends in one opaque copy; chart rectangles are turned into origin and
 * size and scaled to bitmap pixels on the way. The ground tooth reuses the patch copy under a clip
 * region shaped like the tooth.
 */
#include "gums.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "gdi_objects.h"
#include "library_state.h"
#include "mouth_bitmaps.h"
#include "tooth_record.h"

namespace dentchart {
namespace {

Area area_of(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void unite(RECT& box, const PolyRef& points) {
    for (const POINT& p : points.span()) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
}

} // namespace

int draw_gums_rect(HDC dc, const RECT& source, const RECT& destination) {
    if (!realistic_depth(dc) || !ensure_gums_bitmap()) return 0;
    const HBITMAP gums = library_state().gums;
    return blit_picture(dc, area_of(destination), gums, bitmap_area(area_of(source), gums), SRCCOPY)
               ? 1
               : 0;
}

int draw_tooth_gums(HDC dc, int quadrant, int tooth) {
    const RECT& rect = tooth_record(quadrant, tooth).rect;
    return draw_gums_rect(dc, rect, rect);
}

RECT gums_patch_box(int quadrant, int tooth, bool with_occlusal) {
    const ToothRecord& record = tooth_record(quadrant, tooth);
    constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
    // Inside out at first, so that the first point met sets all four edges; an outline without
    // points changes nothing.
    RECT box{kMax, kMax, kMin, kMin};
    unite(box, record.sideOutline);
    if (with_occlusal) unite(box, record.occlusalOutline);
    for (int root : {2, 3, 0, 1}) unite(box, record.roots[root]);
    // With points from x 10 to 20 the box runs from 8 to 22, and as the right edge is exclusive
    // the copy covers 8 to 21.
    box.left -= 2;
    box.right += 2;
    box.top -= 1;
    box.bottom += 2;
    if (tooth == 7) {
        box.bottom += 1;
        if (quadrant == 2) box.right -= 2;
        if (quadrant == 3) box.left += 2;
    }
    return box;
}

int draw_gums_patch(HDC dc, int quadrant, int tooth, bool with_occlusal, int dx, int dy) {
    if (!realistic_depth(dc) || !ensure_gums_bitmap()) return 0;
    const RECT box = gums_patch_box(quadrant, tooth, with_occlusal);
    const Area source = area_of(box);
    const HBITMAP gums = library_state().gums;
    const Area destination{source.x + dx, source.y + dy, source.width, source.height};
    return blit_picture(dc, destination, gums, bitmap_area(source, gums), SRCCOPY) ? 1 : 0;
}

int clip_ground_tooth(HDC dc, int quadrant, int tooth, Tilt tilt) {
    const PolyRef& outline = tooth_record(quadrant, tooth).sideOutline;
    const TiltedPoints tilted(quadrant, tooth, tilt, outline.span());
    // LPtoDP writes in place, and without a tilt the view is the record's own outline, so the
    // points are copied first. Clip regions are in device units, hence the conversion.
    std::vector<POINT> device(tilted.data(), tilted.data() + tilted.count());
    LPtoDP(dc, device.data(), static_cast<int>(device.size()));
    const OwnedRegion region(
        CreatePolygonRgn(device.data(), static_cast<int>(device.size()), WINDING));
    if (!region.get()) return 0;
    const int saved = SaveDC(dc);
    // The DC keeps a copy of the region, so ours can be deleted at the end; RestoreDC brings back
    // the caller's clip.
    SelectClipRgn(dc, region);
    const int result = draw_gums_patch(dc, quadrant, tooth, true, 0, 0);
    RestoreDC(dc, saved);
    return result;
}

} // namespace dentchart
