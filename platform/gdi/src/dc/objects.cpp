/*
 * Keeps the process's GDI objects in one handle table and implements the calls that count,
 * describe, delete and unrealize them. The makers fill in an object and pass it to add_object(),
 * which turns it into a handle; the API calls go back from handle to object through find_object()
 * and branch on its type. Stock objects are built together on first request and carry a flag that
 * makes DeleteObject leave them in place. DCs live in a table of their own, so the object count
 * and GetObjectType have to consult both.
 */
#include "objects.h"

#include <array>
#include <cstring>

#include "dc.h"
#include "system_palette.h"
#include "win/errors.h"
#include "packed_dib.h"

namespace zw::gdi {

HandleTable<GdiObject>& object_table() {
    // The Gdi kind sets these handles apart from DC handles, which GetObjectType relies on to
    // choose the table to search.
    static HandleTable<GdiObject> table(HandleKind::Gdi);
    return table;
}

// Hands ownership to the table. A zero handle means the insert failed, and the last error is then
// already set, so the makers can pass the result straight on.
std::uint32_t add_object(std::unique_ptr<GdiObject> object) {
    std::uint32_t h = object_table().insert(std::move(object));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

GdiObject* find_object(std::uint32_t handle) { return object_table().find(handle); }

}  // namespace zw::gdi

// Counts DCs plus objects that are not stock, so building the stock set on first use does not
// change the figure.
std::size_t zw::gdi_object_count() {
    std::size_t count = zw::gdi::dc_table().size();
    zw::gdi::object_table().for_each([&](std::uint32_t, const zw::gdi::GdiObject& o) {
        if (!o.stock) ++count;
    });
    return count;
}

namespace zw::gdi {

// With stock set, DeleteObject on this brush reports success but keeps it, so the handle stays
// valid for the next user.
HBRUSH make_solid_brush(COLORREF color, bool stock) {
    auto b = std::make_unique<BrushObject>();
    b->style = BS_SOLID;
    b->color = color;
    b->stock = stock;
    return HBRUSH(add_object(std::move(b)));
}

// reported_bpp is stored apart from the surface because the two may differ: GetObject can report
// 16 bits for a bitmap whose pixels are held in 32.
HBITMAP make_bitmap(std::shared_ptr<Surface> surface, int reported_bpp) {
    auto b = std::make_unique<BitmapObject>();
    b->surface = std::move(surface);
    b->reported_bpp = reported_bpp;
    return HBITMAP(add_object(std::move(b)));
}

namespace {

HPEN make_stock_pen(int style, COLORREF color) {
    auto p = std::make_unique<PenObject>();
    p->style = style;
    p->width = 0;
    p->color = color;
    p->stock = true;
    return HPEN(add_object(std::move(p)));
}

HBRUSH make_stock_brush(UINT style, COLORREF color) {
    auto b = std::make_unique<BrushObject>();
    b->style = style;
    b->color = color;
    b->stock = true;
    return HBRUSH(add_object(std::move(b)));
}

HFONT make_stock_font(LONG height, LONG width, LONG weight, BYTE charset, BYTE pitch_family, const char* face) {
    auto f = std::make_unique<FontObject>();
    f->log.lfHeight = height;
    f->log.lfWidth = width;
    f->log.lfWeight = weight;
    f->log.lfCharSet = charset;
    f->log.lfPitchAndFamily = pitch_family;
    // Copies at most LF_FACESIZE - 1 characters. The record starts out zeroed, so the last byte
    // remains the terminator even for a name that fills the field.
    std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
    f->stock = true;
    return HFONT(add_object(std::move(f)));
}

struct Stock {
    // Indexed directly by the GetStockObject constants. Those leave index 9 unused, so that slot
    // keeps the null handle it is initialised with.
    std::array<HGDIOBJ, 20> objects{};
    // Kept outside the array because GetStockObject has no index for a bitmap; default_bitmap() is
    // the way to reach it.
    HBITMAP bitmap;

    Stock() {
        objects[WHITE_BRUSH] = make_stock_brush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = make_stock_brush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = make_stock_brush(BS_NULL, 0);
        objects[WHITE_PEN] = make_stock_pen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = make_stock_pen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = make_stock_pen(PS_NULL, 0);
        objects[OEM_FIXED_FONT] = make_stock_font(12, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal");
        objects[ANSI_FIXED_FONT] = make_stock_font(12, 9, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier");
        objects[ANSI_VAR_FONT] = make_stock_font(12, 9, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        objects[SYSTEM_FONT] = make_stock_font(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System");
        objects[DEVICE_DEFAULT_FONT] = make_stock_font(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System");
        objects[SYSTEM_FIXED_FONT] = make_stock_font(15, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys");
        // A negative height asks for a character height of 11, where the positive heights above
        // are cell heights; a width of 0 leaves the width to the font.
        objects[DEFAULT_GUI_FONT] = make_stock_font(-11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        auto palette = std::make_unique<PaletteObject>();
        for (const PALETTEENTRY& e : default_palette_entries()) palette->entries.push_back(e);
        // The mapping to system palette indices is filled in here, one per static colour, which is
        // why the palette can be marked realized at once. UnrealizeObject leaves stock palettes
        // alone, so it stays that way.
        for (int i = 0; i < kStaticColorCount; ++i) palette->mapping.push_back(static_cast<std::uint8_t>(static_system_index(i)));
        palette->realized = true;
        palette->stock = true;
        objects[DEFAULT_PALETTE] = HGDIOBJ(add_object(std::move(palette)));
        objects[DC_BRUSH] = make_stock_brush(BS_SOLID, RGB(255, 255, 255));
        objects[DC_PEN] = make_stock_pen(PS_SOLID, RGB(0, 0, 0));
        auto mono = std::make_unique<BitmapObject>();
        mono->surface = std::make_shared<Surface>(1, 1, 1);
        mono->reported_bpp = 1;
        mono->stock = true;
        bitmap = HBITMAP(add_object(std::move(mono)));
    }
};

Stock& stock() {
    // Built by the first call that needs a stock object. The constructor must not call
    // stock_object() or default_bitmap(), since that would re-enter this initialisation.
    static Stock s;
    return s;
}

}  // namespace

HGDIOBJ stock_object(int index) {
    // The limit is the length of the objects array and has to change with it.
    if (index < 0 || index >= 20) return HGDIOBJ();
    return stock().objects[static_cast<std::size_t>(index)];
}

HBITMAP default_bitmap() { return stock().bitmap; }

}  // namespace zw::gdi

using namespace zw::gdi;

HGDIOBJ GetStockObject(int index) { return stock_object(index); }

DWORD GetObjectType(HGDIOBJ object) {
    // The kind is read from the handle value itself, before any lookup, because a DC is not in the
    // object table.
    if (zw::handle_kind_of(object.value) == zw::HandleKind::Dc) {
        Dc* dc = find_dc(HDC(object.value));
        if (!dc) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // Printer DCs report OBJ_DC just as display ones do; only memory DCs are told apart.
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    GdiObject* o = find_object(object.value);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Extended pens are stored as OBJ_PEN so that find_pen() accepts both sorts; the difference
    // shows only in this answer.
    if (o->type == OBJ_PEN && static_cast<PenObject*>(o)->extended) return OBJ_EXTPEN;
    return o->type;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    GdiObject* o = find_object(object.value);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Shared ending for each type: a null buffer asks for the size needed, and a buffer that is
    // too small gets 0 bytes unless partial copies are allowed. Only fonts allow them, so a size
    // of 28 copies the first 28 bytes of the LOGFONTA.
    auto copy_out = [&](const void* data, int needed, bool partial_ok) -> int {
        if (!buffer) return needed;
        if (size < needed && !partial_ok) return 0;
        int n = size < needed ? size : needed;
        // A negative size gets this far only for fonts, and would turn into a huge count in the
        // memcpy.
        if (n < 0) return 0;
        std::memcpy(buffer, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<PenObject*>(o);
        if (p->extended) {
            std::size_t entries = p->user_style.size();
            // EXTLOGPEN already has room for one style entry, so only the others add to the block:
            // 3 entries need 2 extra DWORDs, while 0 and 1 need none. The length varies, so
            // callers can ask for it with a null buffer first.
            std::vector<std::uint8_t> block(sizeof(EXTLOGPEN) + (entries > 1 ? (entries - 1) * sizeof(DWORD) : 0));
            auto* e = reinterpret_cast<EXTLOGPEN*>(block.data());
            e->elpPenStyle = p->ext_style;
            e->elpWidth = static_cast<DWORD>(p->width);
            e->elpBrushStyle = BS_SOLID;
            e->elpColor = p->color;
            e->elpHatch = 0;
            e->elpNumEntries = static_cast<DWORD>(entries);
            for (std::size_t i = 0; i < entries; ++i) e->elpStyleEntry[i] = p->user_style[i];
            return copy_out(block.data(), static_cast<int>(block.size()), false);
        }
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return copy_out(&lp, sizeof(lp), false);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushObject*>(o);
        LOGBRUSH lb{b->style, b->color, b->style == BS_HATCHED ? static_cast<ULONG_PTR>(b->hatch) : b->log_hatch};
        // For DIB patterns lbColor carries the colour usage flag in place of a colour.
        if (b->style == BS_DIBPATTERNPT || b->style == BS_DIBPATTERN) lb.lbColor = b->dib_usage;
        return copy_out(&lb, sizeof(lb), false);
    }
    case OBJ_FONT: {
        auto* f = static_cast<FontObject*>(o);
        return copy_out(&f->log, sizeof(LOGFONTA), true);
    }
    case OBJ_PAL: {
        auto* p = static_cast<PaletteObject*>(o);
        // Only the number of entries is reported for a palette, as a WORD, not the colours.
        WORD count = static_cast<WORD>(p->entries.size());
        return copy_out(&count, sizeof(count), false);
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapObject*>(o);
        DIBSECTION ds{};
        const Surface& s = *b->surface;
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.width();
        ds.dsBm.bmHeight = s.height();
        ds.dsBm.bmPlanes = 1;
        if (b->dib_section) {
            ds.dsBm.bmBitsPixel = b->dib_header.biBitCount;
            ds.dsBm.bmWidthBytes = static_cast<LONG>(packed_dib::row_stride(s.width(), b->dib_header.biBitCount));
            ds.dsBm.bmBits = b->dib_bits;
            ds.dsBmih = b->dib_header;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->dib_bytes);
            std::memcpy(ds.dsBitfields, b->bitfields, sizeof(ds.dsBitfields));
            // The full DIBSECTION goes out only when the buffer can hold it. A smaller buffer, or
            // a null one asking for the size, falls through to the plain BITMAP below.
            if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) return copy_out(&ds, sizeof(DIBSECTION), false);
        } else {
            ds.dsBm.bmBitsPixel = static_cast<WORD>(b->reported_bpp);
            // Rows are rounded up to whole 16-bit words: 10 pixels at 1 bit take 2 bytes, and 3
            // pixels at 24 bits take 72 bits, hence 10 bytes.
            ds.dsBm.bmWidthBytes = static_cast<LONG>(((s.width() * b->reported_bpp + 15) / 16) * 2);
            ds.dsBm.bmBits = nullptr;
        }
        return copy_out(&ds.dsBm, sizeof(BITMAP), false);
    }
    // Regions end up here: they are in the table but have no record to return.
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = find_object(object.value);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Success without deletion, so callers may delete stock handles just like their own.
    if (o->stock) return TRUE;
    // A DC still holds the object, so it must be selected out first. Bitmaps record their DC in
    // selected_dc, which is why they need the second test.
    if (o->selections > 0) return FALSE;
    if (o->type == OBJ_BITMAP && static_cast<BitmapObject*>(o)->selected_dc != 0) return FALSE;
    // Done while the palette is still in the table; after the erase the handle no longer names it
    // and o must not be used.
    if (o->type == OBJ_PAL) release_entries_of(object.value);
    object_table().erase(object.value);
    return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ object) {
    GdiObject* o = find_object(object.value);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->type == OBJ_PAL) {
        auto* p = static_cast<PaletteObject*>(o);
        // A stock palette keeps its fixed mapping and is skipped, though the call still returns
        // TRUE.
        if (!p->stock) {
            p->realized = false;
            release_entries_of(object.value);
        }
    }
    // A brush's origin is taken from the DC at every use, so resetting it
    // needs nothing more.
    return TRUE;
}

BOOL GdiFlush() { return TRUE; }
