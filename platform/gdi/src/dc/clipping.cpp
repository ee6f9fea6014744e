// The application's clip region of a DC (device units) and the queries on
// what is visible. Drawing is clipped to it together with the window's
// visible region.
#include "dc.h"
#include "mapping.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// The area a clip region starts from when the application has none: the
// whole surface, in device units.
Region device_area(Dc& dc) {
    // Asked for the surface first, since a region to be combined with the clip must cover what the
    // DC can really draw on.
    Surface* s = dc_surface(dc);
    if (!s) {
        // With a device but no surface, as for an information-only printer DC, the device's
        // resolution stands in and no origin is applied.
        if (dc.device) return Region(0, 0, dc.device->caps(HORZRES), dc.device->caps(VERTRES));
        return Region();
    }
    // A 640x480 surface with origin (10, 20) gives (-10, -20, 630, 460); effective_clip adds the
    // origin back and arrives at (0, 0, 640, 480).
    return Region(-dc.origin.x, -dc.origin.y, s->width() - dc.origin.x, s->height() - dc.origin.y);
}

// Gives the type of the effective clip, not of the region the application set, so surface bounds
// and visible region count too.
int clip_type(Dc& dc) {
    const Region& r = effective_clip(dc);
    return r.type();
}

// RGN_COPY replaces the clip region, or removes it when region is null; the other modes need a
// region. The DC keeps its own copy, so later changes to the caller's region do not reach it.
int combine_clip(Dc& dc, const Region* region, int mode) {
    if (mode == RGN_COPY) {
        if (region)
            dc.st.clip = *region;
        else
            dc.st.clip.reset();
    } else {
        if (!region) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        // With no clip set, combining starts from the whole area; otherwise excluding a rectangle
        // would leave nothing instead of everything around it.
        Region current = dc.st.clip ? *dc.st.clip : device_area(dc);
        RegionOp op = mode == RGN_AND ? RegionOp::And
                      : mode == RGN_OR ? RegionOp::Or
                      : mode == RGN_XOR ? RegionOp::Xor
                                        : RegionOp::Diff;
        dc.st.clip = Region::combine(current, *region, op);
    }
    // Must come before clip_type, which would otherwise read the cached clip from before the
    // change.
    invalidate_clip(dc);
    return clip_type(dc);
}

}  // namespace

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return ERROR;
    // The modes run from 1 to 5 without gaps. combine_clip relies on this test, as it takes
    // whatever is left over for RGN_DIFF.
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    const Region* r = nullptr;
    if (region) {
        RegionObject* o = find_region(region);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return ERROR;
        }
        r = &o->region;
    }
    return combine_clip(*dc, r, mode);
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return ERROR;
    Region r(rect_to_device(dc->st, RECT{left, top, right, bottom}));
    return combine_clip(*dc, &r, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return ERROR;
    Region r(rect_to_device(dc->st, RECT{left, top, right, bottom}));
    return combine_clip(*dc, &r, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return ERROR;
    if (dc->st.clip) {
        const DcState& st = dc->st;
        // dx and dy are distances, so only the extents scale them and the mapping origins play no
        // part.
        dc->st.clip->offset(static_cast<int>(scale_round(dx, st.viewport_ext.cx, st.window_ext.cx)),
                            static_cast<int>(scale_round(dy, st.viewport_ext.cy, st.window_ext.cy)));
        invalidate_clip(*dc);
    }
    return clip_type(*dc);
}

int GetClipBox(HDC hdc, LPRECT box) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !box) return ERROR;
    const Region& clip = effective_clip(*dc);
    if (clip.empty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT b = clip.bounds();
    // The clip is in surface coordinates; taking off the origin gives the device units that
    // rect_to_logical works from.
    b = RECT{b.left - dc->origin.x, b.top - dc->origin.y, b.right - dc->origin.x, b.bottom - dc->origin.y};
    *box = rect_to_logical(dc->st, b);
    return clip.type();
}

int GetClipRgn(HDC hdc, HRGN region) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return -1;
    RegionObject* o = find_region(region);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // 0 means no application clip, and the caller's region then keeps its contents.
    if (!dc->st.clip) return 0;
    o->region = *dc->st.clip;
    return 1;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    Dc* dc = dc_or_error(hdc);
    if (!dc || !rect) return FALSE;
    RECT r = rect_to_device(dc->st, *rect);
    r = RECT{r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x, r.bottom + dc->origin.y};
    return effective_clip(*dc).intersects(r) ? TRUE : FALSE;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    Dc* dc = dc_or_error(hdc);
    // -1 tells a bad handle apart from a point that is merely clipped away.
    if (!dc) return -1;
    POINT p = to_device(dc->st, POINT{x, y});
    return effective_clip(*dc).contains(p.x + dc->origin.x, p.y + dc->origin.y) ? TRUE : FALSE;
}
