// Region objects: creation, combination, queries, and painting them.
#include <cstring>

#include "canvas.h"
#include "mapping.h"
#include "raster_shapes.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Takes the region by value, so a temporary is moved into the new object without copying its
// bands.
HRGN new_region(Region r) {
    auto o = std::make_unique<RegionObject>();
    o->region = std::move(r);
    return HRGN(add_object(std::move(o)));
}

// Sets the last error itself, so callers only test for null and return their own failure value.
RegionObject* region_or_error(HRGN h) {
    RegionObject* r = find_region(h);
    if (!r) SetLastError(ERROR_INVALID_HANDLE);
    return r;
}

// A region given in logical units of a DC, converted to device units.
Region to_device_region(Dc& dc, const Region& logical) {
    if (mapping_is_identity(dc.st)) return logical;
    std::vector<RECT> rects = logical.rects();
    Region out;
    // Each rectangle is mapped on its own and joined with Or, so results that overlap or arrive in
    // another vertical order still form a valid region. The Region constructor swaps edges that a
    // mirrored mapping has reversed.
    for (const RECT& r : rects) out = Region::combine(out, Region(rect_to_device(dc.st, r)), RegionOp::Or);
    return out;
}

}  // namespace

// The corners may come in any order. A rectangle without area still gets a handle, to an empty
// region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) { return new_region(Region(RECT{left, top, right, bottom})); }

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HRGN();
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
    return new_region(round_rect_region(RECT{left, top, right, bottom}, ellipse_width, ellipse_height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return new_region(ellipse_region(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HRGN();
    }
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
    if (!points || count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HRGN();
    }
    // A single polygon is passed as a list holding one count.
    return new_region(polygon_region(points, &count, 1, fill_mode));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fill_mode) {
    if (!points || !counts || polygons < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HRGN();
    }
    return new_region(polygon_region(points, counts, polygons, fill_mode));
}

// dest must already name a region, whose content is replaced. It may also be one of the sources,
// because the result is complete before it is assigned. On each error return dest keeps its old
// content.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    RegionObject* d = region_or_error(dest);
    RegionObject* a = region_or_error(src1);
    if (!d || !a) return ERROR;
    // A copy returns before src2 is looked up, so src2 need not be a valid handle in this mode.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.type();
    }
    RegionObject* b = region_or_error(src2);
    if (!b) return ERROR;
    RegionOp op;
    switch (mode) {
    case RGN_AND: op = RegionOp::And; break;
    case RGN_OR: op = RegionOp::Or; break;
    case RGN_XOR: op = RegionOp::Xor; break;
    case RGN_DIFF: op = RegionOp::Diff; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    d->region = Region::combine(a->region, b->region, op);
    return d->region.type();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    RegionObject* r = region_or_error(region);
    if (!r) return ERROR;
    r->region.offset(dx, dy);
    return r->region.type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    RegionObject* r = region_or_error(region);
    return r && r->region.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    RegionObject* r = region_or_error(region);
    // A null rect gives FALSE, and the last error is then left alone.
    return r && rect && r->region.intersects(*rect) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box) {
    RegionObject* r = region_or_error(region);
    if (!r || !box) return ERROR;
    *box = r->region.bounds();
    return r->region.type();
}

DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
    RegionObject* r = region_or_error(region);
    if (!r) return 0;
    const std::vector<RECT> rects = r->region.rects();
    const std::size_t rect_bytes = rects.size() * sizeof(RECT);
    const std::size_t needed = sizeof(RGNDATAHEADER) + rect_bytes;
    // The size is returned as a DWORD, and a larger value would be cut off to a wrong, smaller
    // one.
    if (needed > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // A null buffer asks for the size only, so a caller can allocate and call again. With a
    // 32-byte header and 16-byte rectangles, a region of two rectangles needs 64 bytes.
    if (!data) return static_cast<DWORD>(needed);
    if (size < needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rect_bytes);
    data->rdh.rcBound = r->region.bounds();
    // An empty region has no rectangles and its data() may be null, which must not reach memcpy.
    if (rect_bytes) std::memcpy(data->Buffer, rects.data(), rect_bytes);
    return static_cast<DWORD>(needed);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObject* x = region_or_error(a);
    RegionObject* y = region_or_error(b);
    // ERROR is 0, so a caller testing for FALSE sees regions with a bad handle as unequal.
    if (!x || !y) return ERROR;
    return x->region == y->region ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    RegionObject* r = region_or_error(region);
    if (!r) return FALSE;
    // Only the content is replaced; the handle stays the same for everyone who holds it.
    r->region = Region(RECT{left, top, right, bottom});
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    Dc* dc = find_dc(hdc);
    RegionObject* r = region_or_error(region);
    if (!dc || !r || !find_brush(brush)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    // The region is in logical units and is converted here, at the time of painting, so the stored
    // region is unaffected by the mapping of any DC.
    canvas.fill_region(to_device_region(*dc, r->region), canvas.brush_paint(brush, R2_COPYPEN));
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    // Hands over the brush selected in the DC; the region handle is checked in FillRgn.
    return FillRgn(hdc, region, dc->st.brush);
}

BOOL InvertRgn(HDC hdc, HRGN region) {
    Dc* dc = find_dc(hdc);
    RegionObject* r = region_or_error(region);
    if (!dc || !r) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    Paint p;
    p.kind = Paint::Kind::Solid;
    // R2_NOT flips the destination bits and ignores the paint's colour, so inverting the same
    // pixels a second time restores them.
    p.rop2 = R2_NOT;
    canvas.fill_region(to_device_region(*dc, r->region), p);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    Dc* dc = find_dc(hdc);
    RegionObject* r = region_or_error(region);
    if (!dc || !r || !find_brush(brush)) return FALSE;
    if (width <= 0 || height <= 0) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    // The frame: the region less the region shrunk by width and height.
    Region device = to_device_region(*dc, r->region);
    // At least one device pixel is used, so a frame does not vanish when the mapping scales its
    // width down to 0.
    int w = std::max(1, length_x_to_device(dc->st, width));
    int h = std::max(1, length_y_to_device(dc->st, height));
    Region inner = device;
    // Keeps a pixel of inner only if the pixels at this distance on both sides also belong to the
    // region. The shifted copies come from device, not from the already shrunk inner, so distances
    // do not add up.
    auto erode = [&](int dx, int dy) {
        Region a = device, b = device;
        a.offset(dx, dy);
        b.offset(-dx, -dy);
        inner = Region::combine(Region::combine(inner, a, RegionOp::And), b, RegionOp::And);
    };
    // Every distance up to w is tried, because one shift by w could step over a narrow hole. For a
    // span [0,10) and w of 2, the shifts leave [2,8), and the frame is [0,2) and [8,10).
    for (int dx = 1; dx <= w; ++dx) erode(dx, 0);
    for (int dy = 1; dy <= h; ++dy) erode(0, dy);
    canvas.fill_region(Region::combine(device, inner, RegionOp::Diff), canvas.brush_paint(brush, R2_COPYPEN));
    return TRUE;
}
