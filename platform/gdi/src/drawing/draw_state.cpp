// GrayString and DrawState: text, icons and bitmaps drawn normal, disabled
// (embossed), dithered or in one colour, through a monochrome mask of what
// the item draws.
#include <algorithm>
#include <cstring>

#include "canvas.h"
#include "icons.h"
#include "mapping.h"
#include "pixels.h"
#include "sys_colors.h"

using namespace zw::gdi;

namespace {

// A white monochrome bitmap in a memory DC, the item drawn on it in black.
struct Mask {
    HDC dc;
    HBITMAP bitmap;
    // The bitmap the DC held at first. It goes back before the clean-up, because a bitmap still
    // selected into a DC cannot be deleted.
    HGDIOBJ old;
    int width, height;
    Mask(HDC like, int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(HDC());
        // A zero size still gets a one-pixel bitmap, while width and height stay 0, so paint_mask
        // then paints nothing.
        bitmap = CreateBitmap(std::max(w, 1), std::max(h, 1), 1, 1, nullptr);
        old = SelectObject(dc, bitmap);
        // The white ground has to come before the item, since ink() takes each black pixel for
        // part of it.
        PatBlt(dc, 0, 0, w, h, WHITENESS);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        // Uses the target DC's font, so that the text in the mask has the size measured on that
        // DC.
        if (Dc* src = find_dc(like)) SelectObject(dc, src->st.font);
    }
    ~Mask() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // In the one-bit bitmap 0 is black. The surface is looked up by handle for each pixel.
    bool ink(int x, int y) const { return read_pixel(*find_bitmap(bitmap)->surface, x, y) == 0; }
};

// Paints the mask's black pixels at (x, y) with `paint`, offset by (dx, dy);
// `dither` keeps only every other pixel.
void paint_mask(Canvas& canvas, const Mask& m, POINT at, const Paint& paint, int dx, int dy, bool dither) {
    // One mask pixel becomes one device pixel, whatever the mapping of the target DC. The dither
    // is a chessboard counted from the item's own corner: (0, 0) and (1, 1) are kept, (1, 0) and
    // (0, 1) dropped.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.ink(x, y) && (!dither || ((x + y) & 1) == 0)) canvas.set_pixel(at.x + x + dx, at.y + y + dy, paint);
}

}  // namespace

// Draws the item into a Mask first, by the callback or as plain text, and then paints the mask's
// ink onto the DC. The target is not touched until the item has been drawn successfully.
BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width, int height) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    const char* text = reinterpret_cast<const char*>(data);
    // Only without a callback is `data` known to be a string; with one it is passed through
    // unread, so its length is not taken.
    if (!output && text && count == 0) count = static_cast<int>(std::strlen(text));
    // Each missing dimension is filled in on its own, and only for plain text. With a callback a
    // zero stays zero, and nothing is painted.
    if (width == 0 || height == 0) {
        SIZE s{0, 0};
        if (text && !output) GetTextExtentPoint32A(hdc, text, count, &s);
        if (width == 0) width = s.cx;
        if (height == 0) height = s.cy;
    }
    Mask mask(hdc, width, height);
    BOOL ok = TRUE;
    if (output)
        ok = output(mask.dc, data, count);
    else if (text)
        TextOutA(mask.dc, 0, 0, text, count);
    if (!ok) return FALSE;
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    // Gray: the mask's ink dithered in the brush's colour (the text colour
    // when no brush is given).
    Paint paint = brush ? canvas.brush_paint(brush_or_sys_color(brush), R2_COPYPEN) : canvas.solid(dc->st.text_color, R2_COPYPEN);
    paint_mask(canvas, mask, to_device(dc->st, POINT{x, y}), paint, 0, 0, true);
    return TRUE;
}

// Works out the item's size, then takes one of two ways. The normal look is drawn straight onto
// the DC; the others draw the item into a Mask and paint its ink once or twice in chosen colours.
// Both ways draw the item through the same render lambda.
BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM wdata, int x, int y, int width,
                int height, UINT flags) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    UINT kind = flags & 0x000F;
    const char* text = reinterpret_cast<const char*>(data);
    int length = static_cast<int>(wdata);
    if ((kind == DST_TEXT || kind == DST_PREFIXTEXT) && text && length == 0) length = static_cast<int>(std::strlen(text));
    // The item's size when not given.
    if (width == 0 || height == 0) {
        SIZE s{0, 0};
        if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
            RECT r{0, 0, 0, 0};
            // DT_CALCRECT only fills in the rectangle and draws nothing. The prefix flag must
            // agree with the one in render, or an ampersand would be measured differently from how
            // it is drawn.
            DrawTextA(hdc, text ? text : "", length, &r, DT_CALCRECT | DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0));
            s = SIZE{r.right, r.bottom};
        } else if (kind == DST_ICON) {
            if (IconObject* ic = find_icon(HICON(static_cast<std::uint32_t>(data)))) s = SIZE{ic->width, ic->height};
        } else if (kind == DST_BITMAP) {
            BITMAP bm{};
            if (GetObjectA(HGDIOBJ(static_cast<std::uint32_t>(data)), sizeof(bm), &bm)) s = SIZE{bm.bmWidth, bm.bmHeight};
        }
        if (width == 0) width = s.cx;
        if (height == 0) height = s.cy;
    }
    // Captures by reference and so sees the width and height filled in above. The target may be
    // the real DC, the mask or the colour bitmap, hence the separate origin.
    auto render = [&](HDC target, int ox, int oy) -> BOOL {
        switch (kind) {
        case DST_TEXT:
        case DST_PREFIXTEXT: {
            RECT r{ox, oy, ox + width, oy + height};
            UINT f = DT_SINGLELINE | DT_NOCLIP | (kind == DST_TEXT ? DT_NOPREFIX : 0);
            if (flags & DSS_HIDEPREFIX) f |= DT_HIDEPREFIX;
            if (flags & DSS_PREFIXONLY) f |= DT_PREFIXONLY;
            if (flags & DSS_RIGHT) f |= DT_RIGHT;
            DrawTextA(target, text ? text : "", length, &r, f);
            return TRUE;
        }
        case DST_ICON: return DrawIconEx(target, ox, oy, HICON(static_cast<std::uint32_t>(data)), 0, 0, 0, HBRUSH(), DI_NORMAL);
        case DST_BITMAP: {
            HDC mem = CreateCompatibleDC(target);
            HGDIOBJ old = SelectObject(mem, HGDIOBJ(static_cast<std::uint32_t>(data)));
            BitBlt(target, ox, oy, width, height, mem, 0, 0, SRCCOPY);
            // The caller's bitmap is taken out of the temporary DC before that is deleted, so it
            // stays free for other use.
            SelectObject(mem, old);
            DeleteDC(mem);
            return TRUE;
        }
        // The remaining kinds belong to the callback, which gets `wdata` unchanged rather than the
        // text length.
        default: return output ? output(target, data, wdata, width, height) : FALSE;
        }
    };
    // The prefix and right-align flags lie outside these bits, so text carrying only those still
    // counts as normal and is drawn directly.
    const UINT style = flags & 0x01F0;
    if (style == DSS_NORMAL && !(flags & DSS_MONO)) {
        if (kind == DST_COMPLEX) {
            // The callback draws from (0, 0), so the viewport origin is set to (x, y) for the
            // call. RestoreDC then undoes that along with other DC state the callback has changed.
            int saved = SaveDC(hdc);
            SetViewportOrgEx(hdc, x, y, nullptr);
            BOOL ok = render(hdc, 0, 0);
            RestoreDC(hdc, saved);
            return ok;
        }
        return render(hdc, x, y);
    }
    // Other looks go through a mask of the item.
    Mask mask(hdc, width, height);
    if (kind == DST_ICON || kind == DST_BITMAP) {
        // Pictures: everything but white counts as ink.
        HDC colour = CreateCompatibleDC(HDC());
        // The picture needs a bitmap with full colour first, because the test for white is made on
        // its colours. Parts it leaves uncovered keep the white ground and do not become ink.
        HBITMAP bm = CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 32, nullptr);
        HGDIOBJ old = SelectObject(colour, bm);
        PatBlt(colour, 0, 0, width, height, WHITENESS);
        render(colour, 0, 0);
        // When colour goes to monochrome, pixels equal to the source's background colour become 1
        // and the others 0. White as background therefore turns every other colour into ink.
        SetBkColor(colour, RGB(255, 255, 255));
        BitBlt(mask.dc, 0, 0, width, height, colour, 0, 0, SRCCOPY);
        SelectObject(colour, old);
        DeleteObject(bm);
        DeleteDC(colour);
    } else {
        render(mask.dc, 0, 0);
    }
    Canvas canvas(*dc);
    if (!canvas.ok()) return FALSE;
    POINT at = to_device(dc->st, POINT{x, y});
    // Tested first, so the disabled look wins over DSS_MONO, DSS_UNION and the brush. The shadow
    // must be painted second, to cover the highlight where the two overlap.
    if (style & DSS_DISABLED) {
        // Embossed: the highlight one pixel down and right, the shadow on top.
        paint_mask(canvas, mask, at, canvas.solid(GetSysColor(COLOR_3DHILIGHT), R2_COPYPEN), 1, 1, false);
        paint_mask(canvas, mask, at, canvas.solid(GetSysColor(COLOR_3DSHADOW), R2_COPYPEN), 0, 0, false);
        return TRUE;
    }
    // DSS_MONO takes the brush or, without one, the DC's text colour. What is left, such as
    // DSS_UNION alone, uses the grey text colour.
    Paint paint = (flags & DSS_MONO) && brush ? canvas.brush_paint(brush_or_sys_color(brush), R2_COPYPEN)
                                              : canvas.solid((flags & DSS_MONO) ? dc->st.text_color : GetSysColor(COLOR_GRAYTEXT), R2_COPYPEN);
    paint_mask(canvas, mask, at, paint, 0, 0, (style & DSS_UNION) != 0);
    return TRUE;
}
