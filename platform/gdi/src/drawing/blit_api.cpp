// PatBlt, BitBlt, StretchBlt, MaskBlt and TransparentBlt.
#include "blit.h"
#include "color.h"
#include "mapping.h"
#include "rop.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

// Reduces each block transfer to one BlitRequest in device coordinates. The public functions check
// what is particular to them, supply or split the raster operation, and hand over to do_blit. That
// looks up the DCs, opens a Canvas on the destination and, when the operation reads a source, one
// for the source, then maps the rectangles and calls blit. The canvases and the converter are
// locals that the request only points to, so they must outlive that call.
struct DeviceArea {
    int x, y, w, h;
};

// Maps both corners and subtracts, so the size follows the mapping's scale and sign. If y were
// mapped to -y, y 10 and h 5 would give corners -10 and -15, hence a height of -5.
DeviceArea to_device_area(const DcState& st, int x, int y, int w, int h) {
    POINT a = to_device(st, POINT{x, y});
    POINT b = to_device(st, POINT{x + w, y + h});
    return DeviceArea{a.x, a.y, b.x - a.x, b.y - a.y};
}

BOOL do_blit(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop,
             const Surface* mask = nullptr, int mx = 0, int my = 0, std::uint8_t back = 0xCC,
             std::optional<std::uint32_t> transparent = std::nullopt) {
    Dc* d = find_dc(dest);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::uint8_t index = rop3_index(rop);
    // The source DC is looked up only if something reads it, so a pure pattern fill works with a
    // null source handle. With a mask, the background operation may need the source even when the
    // foreground one does not.
    bool needs_source = rop3_uses_source(index) || (mask && rop3_uses_source(back)) || transparent.has_value();
    Dc* s = nullptr;
    if (needs_source) {
        s = find_dc(source);
        if (!s) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    Canvas dst(*d);
    if (!dst.ok()) return FALSE;
    DeviceArea da = to_device_area(d->st, x, y, w, h);
    BlitRequest req;
    req.dest = &dst;
    req.x = da.x;
    req.y = da.y;
    req.width = da.w;
    req.height = da.h;
    req.rop = index;
    req.mask = mask;
    req.mx = mx;
    req.my = my;
    req.back_rop = back;
    req.transparent_rgb = transparent;
    req.stretch_mode = d->st.stretch_mode;
    if (!s) {
        blit(req);
        return TRUE;
    }
    // A second canvas is built only for a different DC. A copy within one DC uses the destination
    // canvas for both sides.
    std::optional<Canvas> own_source;
    Canvas* src = &dst;
    if (s != d) {
        own_source.emplace(*s, false);
        src = &*own_source;
    }
    if (!src->ok()) return FALSE;
    DeviceArea sa = to_device_area(s->st, sx, sy, sw, sh);
    // The source DC's background colour goes into the conversion; DrawStateA relies on this when
    // it turns a colour picture into a monochrome mask.
    ValueConverter convert(dst, src->surface(), src->resolve(s->st.bk_color));
    req.source = &src->surface();
    req.source_origin = src->origin();
    req.convert = &convert;
    req.sx = sa.x;
    req.sy = sa.y;
    req.swidth = sa.w;
    req.sheight = sa.h;
    blit(req);
    return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (rop3_uses_source(rop3_index(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return do_blit(hdc, x, y, width, height, HDC(), 0, 0, 0, 0, rop);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
    // The source size is given in the same numbers but mapped through the source DC, so two DCs
    // with different mappings give a stretching blit.
    return do_blit(dest, x, y, width, height, src, src_x, src_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
    return do_blit(dest, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, HBITMAP mask, int mask_x,
             int mask_y, DWORD rop4) {
    // The top byte is the background operation and the rest an ordinary raster operation:
    // 0xAACC0020 splits into 0xAA, which keeps the destination, and 0x00CC0020, which is SRCCOPY.
    std::uint8_t back = static_cast<std::uint8_t>((rop4 >> 24) & 0xFF);
    DWORD fore = rop4 & 0x00FFFFFF;
    if (!mask) return do_blit(dest, x, y, width, height, src, src_x, src_y, width, height, fore);
    BitmapObject* m = find_bitmap(mask);
    if (!m || m->surface->bits_per_pixel() != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return do_blit(dest, x, y, width, height, src, src_x, src_y, width, height, fore, m->surface.get(), mask_x, mask_y,
                   back);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent) {
    // Negative sizes are refused here, whereas StretchBlt passes them on.
    if (width < 0 || height < 0 || src_width < 0 || src_height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return do_blit(dest, x, y, width, height, src, src_x, src_y, src_width, src_height, SRCCOPY, nullptr, 0, 0, 0xCC,
                   colorref_to_rgb(transparent & 0xFFFFFF));
}
