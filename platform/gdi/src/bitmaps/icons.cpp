// Icon and cursor objects: creation from bitmaps and bit planes, copies,
// GetIconInfo, drawing with the AND mask then the XOR image.
#include "icons.h"

#include <algorithm>
#include <cstring>

#include "blit.h"
#include "dc.h"
#include "mapping.h"
#include "pixels.h"
#include "win/errors.h"
#include "win/gdi.h"

namespace zw::gdi {

// Icons and cursors share this one table, which is built on the first call, so it does not depend
// on the initialisation order of other globals.
HandleTable<IconObject>& icon_table() {
    static HandleTable<IconObject> table(HandleKind::Icon);
    return table;
}

IconObject* find_icon(HICON icon) { return icon_table().find(icon.value); }

// Takes ownership of the object. If the table gives no handle, the last error is set and the null
// handle is returned, so callers can pass the result straight on.
HICON add_icon(std::unique_ptr<IconObject> icon) {
    std::uint32_t h = icon_table().insert(std::move(icon));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HICON(h);
}

// Flattens a cursor into two arrays indexed by y * width + x: one mask byte, 0 or 1, and one rgb
// value for each pixel. An unknown handle returns false and leaves `out` as it was.
bool cursor_image(HICON cursor, CursorImage& out) {
    IconObject* ic = find_icon(cursor);
    if (!ic) return false;
    out.width = ic->width;
    out.height = ic->height;
    out.hotspot = ic->hotspot;
    out.and_mask.assign(static_cast<std::size_t>(ic->width) * static_cast<std::size_t>(ic->height), 1);
    out.xor_color.assign(out.and_mask.size(), 0);
    for (int y = 0; y < ic->height; ++y)
        for (int x = 0; x < ic->width; ++x) {
            std::size_t k = static_cast<std::size_t>(y * ic->width + x);
            out.and_mask[k] = static_cast<std::uint8_t>(read_pixel(*ic->mask, x, y) & 1);
            std::uint32_t v = read_pixel(*ic->image, x, y);
            // A monochrome image needs no colour table here: a set bit is white and a clear one
            // black.
            out.xor_color[k] = ic->image->bits_per_pixel() == 1 ? (v ? 0xFFFFFFu : 0u) : surface_value_to_rgb(*ic->image, v);
        }
    return true;
}

}  // namespace zw::gdi

using namespace zw::gdi;

namespace {

// A monochrome surface from device-dependent bits (rows padded to 2 bytes).
std::shared_ptr<Surface> mono_from_bits(int width, int height, const void* bits) {
    auto s = std::make_shared<Surface>(width, height, 1);
    const auto* p = static_cast<const std::uint8_t*>(bits);
    // Rounds the row up to whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
    std::size_t stride = static_cast<std::size_t>(((width + 15) / 16) * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            write_pixel(*s, x, y, (p[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7))) & 1);
    return s;
}

// Copies `height` rows starting at `top` into a new surface, so the icon shares no pixels with the
// bitmap it came from. The new surface gets no colour table, which is why values that depend on
// one are resolved during the copy.
std::shared_ptr<Surface> copy_rows(const Surface& from, int top, int height) {
    auto s = std::make_shared<Surface>(from.width(), height, from.bits_per_pixel());
    if (!from.color_table().empty() && from.bits_per_pixel() == 1) {
        // A monochrome DIB section: its colour table says which bit is white.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < from.width(); ++x)
                write_pixel(*s, x, y, (surface_value_to_rgb(from, read_pixel(from, x, top + y)) & 0xFFFFFF) ? 1u : 0u);
        return s;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < from.width(); ++x) write_pixel(*s, x, y, read_pixel(from, x, top + y));
    // The indices mean nothing without the source's table, so they are looked up now and stored as
    // 32-bit values.
    if (from.bits_per_pixel() == 8) {
        // Colours of an 8-bit bitmap are kept as colours.
        auto c = std::make_shared<Surface>(from.width(), height, 32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < from.width(); ++x) write_pixel(*c, x, y, surface_value_to_rgb(from, read_pixel(from, x, top + y)));
        return c;
    }
    return s;
}

// The DC's text and background colours for one drawing that treats a
// monochrome plane as black and white.
struct BlackOnWhite {
    // Held by reference, so the Dc must outlive this object. The destructor puts the saved colours
    // back on every way out of the scope.
    Dc& dc;
    COLORREF text, bk;
    explicit BlackOnWhite(Dc& d) : dc(d), text(d.st.text_color), bk(d.st.bk_color) {
        d.st.text_color = RGB(0, 0, 0);
        d.st.bk_color = RGB(255, 255, 255);
    }
    ~BlackOnWhite() {
        dc.st.text_color = text;
        dc.st.bk_color = bk;
    }
};

}  // namespace

// Builds an icon or cursor from private copies of the bitmaps' pixels, so the caller keeps its
// bitmaps and may delete them afterwards.
HICON CreateIconIndirect(PICONINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    BitmapObject* mask = find_bitmap(info->hbmMask);
    // No colour bitmap is a valid request for a monochrome icon, whereas a handle that cannot be
    // found is an error. The test below keeps the two cases apart.
    BitmapObject* color = info->hbmColor ? find_bitmap(info->hbmColor) : nullptr;
    if (!mask || (info->hbmColor && !color)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HICON();
    }
    // This must come before the surfaces are copied, or the icon would get the contents from
    // before the pull.
    if (mask->shadowed) mask->pull();
    if (color && color->shadowed) color->pull();
    auto ic = std::make_unique<IconObject>();
    ic->icon = info->fIcon != FALSE;
    const Surface& m = *mask->surface;
    ic->width = m.width();
    if (color) {
        ic->height = m.height();
        ic->mask = copy_rows(m, 0, ic->height);
        ic->image = copy_rows(*color->surface, 0, std::min(ic->height, color->surface->height()));
    } else {
        // Without a colour bitmap the mask holds both planes, AND above XOR: a 32 by 64 bitmap
        // makes a 32 by 32 icon.
        ic->height = m.height() / 2;
        ic->mask = copy_rows(m, 0, ic->height);
        ic->image = copy_rows(m, ic->height, ic->height);
    }
    if (ic->mask->bits_per_pixel() != 1) {
        // A colour mask: white keeps the screen.
        auto s = std::make_shared<Surface>(ic->width, ic->height, 1);
        // Only exact white becomes 1; any other colour, however light, becomes 0 and lets the icon
        // cover the screen there.
        for (int y = 0; y < ic->height; ++y)
            for (int x = 0; x < ic->width; ++x)
                write_pixel(*s, x, y, surface_value_to_rgb(*ic->mask, read_pixel(*ic->mask, x, y)) == 0xFFFFFF ? 1u : 0u);
        ic->mask = std::move(s);
    }
    // The caller's hot spot counts only for cursors. An icon gets its centre, 16,16 for a 32 by 32
    // one.
    ic->hotspot = ic->icon ? POINT{ic->width / 2, ic->height / 2}
                           : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return add_icon(std::move(ic));
}

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bits_per_pixel, const BYTE* and_bits,
                 const BYTE* xor_bits) {
    if (width <= 0 || height <= 0 || !and_bits || !xor_bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HICON();
    }
    auto ic = std::make_unique<IconObject>();
    ic->width = width;
    ic->height = height;
    ic->hotspot = POINT{width / 2, height / 2};
    ic->mask = mono_from_bits(width, height, and_bits);
    // One plane of 1 bit has the same layout as the mask, so it is read directly. Other depths go
    // through a temporary bitmap that interprets the planes.
    int bpp = planes * bits_per_pixel;
    if (bpp == 1) {
        ic->image = mono_from_bits(width, height, xor_bits);
    } else {
        HBITMAP b = CreateBitmap(width, height, planes, bits_per_pixel, xor_bits);
        BitmapObject* bo = find_bitmap(b);
        if (!bo) return HICON();
        // The pixels are copied before DeleteObject, so the icon does not depend on the temporary
        // bitmap.
        ic->image = copy_rows(*bo->surface, 0, height);
        DeleteObject(b);
    }
    return add_icon(std::move(ic));
}

// Both planes are monochrome. The hot spot is stored as given, without being limited to the
// cursor's size.
HCURSOR CreateCursor(HINSTANCE, int x_hotspot, int y_hotspot, int width, int height, const void* and_plane,
                     const void* xor_plane) {
    if (width <= 0 || height <= 0 || !and_plane || !xor_plane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HCURSOR();
    }
    auto ic = std::make_unique<IconObject>();
    ic->icon = false;
    ic->width = width;
    ic->height = height;
    ic->hotspot = POINT{x_hotspot, y_hotspot};
    ic->mask = mono_from_bits(width, height, and_plane);
    ic->image = mono_from_bits(width, height, xor_plane);
    return add_icon(std::move(ic));
}

BOOL DestroyIcon(HICON icon) {
    IconObject* ic = find_icon(icon);
    if (!ic) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // A shared object stays in the table and the call still reports success, so other users of the
    // handle keep a valid icon.
    if (!ic->shared) icon_table().erase(icon.value);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CopyIcon(HICON icon) {
    IconObject* ic = find_icon(icon);
    if (!ic) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return HICON();
    }
    auto copy = std::make_unique<IconObject>(*ic);
    // Copying the object copied only the pointers to its surfaces, so each surface is duplicated
    // to make the copy independent.
    copy->mask = std::make_shared<Surface>(*ic->mask);
    copy->image = std::make_shared<Surface>(*ic->image);
    // Even a copy of a shared icon belongs to the caller, and DestroyIcon must be able to remove
    // it.
    copy->shared = false;
    return add_icon(std::move(copy));
}

// Hands out newly made bitmaps with copies of the pixels; the caller owns them and has to delete
// them.
BOOL GetIconInfo(HICON icon, PICONINFO info) {
    IconObject* ic = find_icon(icon);
    if (!ic || !info) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    info->fIcon = ic->icon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(ic->hotspot.x);
    info->yHotspot = static_cast<DWORD>(ic->hotspot.y);
    if (ic->image->bits_per_pixel() == 1) {
        // Monochrome: the AND plane above the XOR plane in one bitmap.
        auto s = std::make_shared<Surface>(ic->width, ic->height * 2, 1);
        for (int y = 0; y < ic->height; ++y)
            for (int x = 0; x < ic->width; ++x) {
                write_pixel(*s, x, y, read_pixel(*ic->mask, x, y));
                write_pixel(*s, x, y + ic->height, read_pixel(*ic->image, x, y));
            }
        // This double-height layout is the one CreateIconIndirect expects when hbmColor is null,
        // so the result can be passed back to it.
        info->hbmMask = make_bitmap(std::move(s), 1);
        info->hbmColor = HBITMAP();
    } else {
        info->hbmMask = make_bitmap(std::make_shared<Surface>(*ic->mask), 1);
        info->hbmColor = make_bitmap(std::make_shared<Surface>(*ic->image), 32);
    }
    return TRUE;
}

// Draws in up to two passes over the same device rectangle, mask first. A size of 0 is replaced
// before anything is drawn, by 32 with DI_DEFAULTSIZE and otherwise by the icon's own size.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker_free, UINT flags) {
    Dc* dc = find_dc(hdc);
    IconObject* ic = find_icon(icon);
    if (!dc || !ic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (flags & DI_DEFAULTSIZE) {
        if (width == 0) width = 32;
        if (height == 0) height = 32;
    }
    if (width == 0) width = ic->width;
    if (height == 0) height = ic->height;
    // Flags that name neither plane are treated as asking for both.
    if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
    if (flicker_free) {
        RECT r{x, y, x + width, y + height};
        FillRect(hdc, &r, flicker_free);
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    // The colours change only after the background fill and before draw_plane builds its
    // converters, and they are restored when the function returns.
    BlackOnWhite colours(*dc);
    // Mapping both corners, not just the origin, makes the icon scale with the DC's mapping mode.
    POINT a = to_device(dc->st, POINT{x, y}), b = to_device(dc->st, POINT{x + width, y + height});
    auto draw_plane = [&](const Surface& plane, std::uint8_t rop) {
        ValueConverter convert(canvas, plane, 1);
        BlitRequest req;
        req.dest = &canvas;
        req.x = a.x;
        req.y = a.y;
        req.width = b.x - a.x;
        req.height = b.y - a.y;
        req.source = &plane;
        req.convert = &convert;
        req.swidth = ic->width;
        req.sheight = ic->height;
        req.rop = rop;
        req.stretch_mode = COLORONCOLOR;
        blit(req);
    };
    // The mask clears what the icon covers, the image puts its colours on.
    if (flags & DI_MASK) draw_plane(*ic->mask, 0x88);  // SRCAND
    // After the mask pass a covered pixel is 0, so XOR with 0xFF0000 gives exactly that colour;
    // where the mask was 1, a black image pixel leaves the screen unchanged and a white one
    // inverts it. Without the mask pass XOR would mix with the old screen contents, so the image
    // is copied instead.
    if (flags & DI_IMAGE) draw_plane(*ic->image, (flags & DI_MASK) ? 0x66 : 0xCC);  // SRCINVERT / SRCCOPY
    return TRUE;
}

// Zero sizes with DI_DEFAULTSIZE make this 32 by 32 whatever the icon's own size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE); }
