// Creating pens and brushes.
#include <cstring>

#include "dib_format.h"
#include "objects.h"
#include "pixels.h"
#include "win/errors.h"
#include "win/memory.h"

using namespace zw::gdi;

// Turns descriptions of pens and brushes into objects, registers them with add_object and returns
// the result as a handle. Arguments that fail a check give a null handle and set the last error.
// Pattern brushes hold their pixels in a Surface of their own, so they do not depend on the
// caller's bitmap or memory afterwards. The two Indirect functions only unpack a structure and
// forward to the other creators.
HPEN CreatePen(int style, int width, COLORREF color) {
    int s = style & PS_STYLE_MASK;
    if (s > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HPEN();
    }
    auto p = std::make_unique<PenObject>();
    // This call takes no dash array, so a user style has nothing to describe it and becomes solid,
    // as does the alternate style.
    p->style = s == PS_USERSTYLE || s == PS_ALTERNATE ? PS_SOLID : s;
    p->width = width < 0 ? 0 : width;
    p->color = color;
    return HPEN(add_object(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HPEN();
    }
    // The width is a POINT in the structure, but only its x counts.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HPEN();
    }
    auto p = std::make_unique<PenObject>();
    p->extended = true;
    // The full style word is kept as given, since the style field below holds only the line style
    // and loses the type, cap and join bits.
    p->ext_style = style;
    int s = static_cast<int>(style & PS_STYLE_MASK);
    p->style = s == PS_USERSTYLE ? PS_SOLID : s;
    // Only geometric pens have a width of their own; for others the argument is ignored and 1 is
    // used.
    p->width = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(width) : 1;
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    // Has to follow the assignment from `s` above: a null brush makes the pen invisible whatever
    // line style was asked for.
    if (brush->lbStyle == BS_NULL) p->style = PS_NULL;
    // The array is copied, so the caller may release it after the call.
    if (styles && s == PS_USERSTYLE) p->user_style.assign(styles, styles + style_count);
    return HPEN(add_object(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) { return make_solid_brush(color, false); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBRUSH();
    }
    auto b = std::make_unique<BrushObject>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    return HBRUSH(add_object(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* bm = find_bitmap(bitmap);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HBRUSH();
    }
    // Must run before the surface is copied below, because the brush takes the pixels as they
    // stand at that moment.
    if (bm->shadowed) bm->pull();
    auto b = std::make_unique<BrushObject>();
    b->style = BS_PATTERN;
    // The brush keeps a copy: the bitmap may be deleted afterwards.
    b->pattern = std::make_shared<Surface>(*bm->surface);
    b->pattern_mono = bm->surface->bits_per_pixel() == 1;
    b->log_hatch = bitmap.value;
    return HBRUSH(add_object(std::move(b)));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
    DibInfo di;
    // Compressed bitmaps are refused, as the loops below fetch each row and pixel by position.
    if (!packed || !parse_dib_info(packed, usage, di) || di.compression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBRUSH();
    }
    // In a packed DIB the pixels follow the header and its colour table directly, so header_bytes
    // has to span both.
    const auto* bits = static_cast<const std::uint8_t*>(packed) + di.header_bytes;
    auto b = std::make_unique<BrushObject>();
    b->style = BS_DIBPATTERNPT;
    b->dib_usage = usage;
    b->log_hatch = reinterpret_cast<ULONG_PTR>(packed);
    if (usage == DIB_PAL_COLORS && di.bpp <= 8) {
        // Indices into the palette of the DC the brush is drawn on.
        auto s = std::make_shared<Surface>(di.width, di.height, 8);
        s->set_color_table(std::vector<std::uint32_t>(256, 0));
        // Stores the indices themselves, one byte per pixel whatever the source depth. They get
        // their meaning from pal_indices and the DC's palette, so no colour can be fixed here.
        for (int r = 0; r < di.height; ++r)
            for (int x = 0; x < di.width; ++x) write_pixel(*s, x, r, dib_index(dib_row(di, bits, r), di.bpp, x));
        b->pattern = std::move(s);
        b->pal_indices = di.pal_indices;
    } else {
        auto s = std::make_shared<Surface>(di.width, di.height, 32);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(di.width));
        // Here the colours are already known, so each row is converted to 32-bit RGB through one
        // reused buffer.
        for (int r = 0; r < di.height; ++r) {
            dib_row_rgb(di, dib_row(di, bits, r), 0, di.width, row.data());
            write_row(*s, r, 0, di.width, row.data());
        }
        b->pattern = std::move(s);
    }
    return HBRUSH(add_object(std::move(b)));
}

HBRUSH CreateDIBPatternBrush(HGLOBAL packed, UINT usage) {
    void* p = GlobalLock(packed);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HBRUSH();
    }
    // The pattern is copied, so the block may be freed afterwards.
    HBRUSH b = CreateDIBPatternBrushPt(p, usage);
    GlobalUnlock(packed);
    // Finds nothing if the creation failed, and the null handle is then returned as it is.
    // Otherwise the brush is relabelled, and the recorded address, good only while the block was
    // locked, is replaced by the block's handle.
    if (BrushObject* o = find_brush(b)) {
        o->style = BS_DIBPATTERN;
        o->log_hatch = packed.value;
    }
    return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBRUSH();
    }
    // The style decides what lbHatch means: a hatch number, a bitmap handle, the address of a
    // packed DIB or the handle of a global block. For the DIB styles lbColor carries the colour
    // usage instead of a colour.
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // Returns the shared stock brush instead of creating a new object.
    case BS_NULL: return HBRUSH(stock_object(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(HBITMAP(static_cast<std::uint32_t>(brush->lbHatch)));
    case BS_DIBPATTERNPT:
    case BS_DIBPATTERN8X8: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    case BS_DIBPATTERN: return CreateDIBPatternBrush(HGLOBAL(static_cast<std::uint32_t>(brush->lbHatch)), brush->lbColor);
    default: SetLastError(ERROR_INVALID_PARAMETER); return HBRUSH();
    }
}
