/*
 * Keeps the table of device contexts and the state behind each: creation and deletion, saving and
 * restoring, object selection and simple attributes. Calls look up the HDC, then read or change
 * the DC's current DcState. dc_surface finds what the DC draws on, and effective_clip works out
 * which part is visible, caching it until invalidate_clip marks it stale or the surface size
 * changes. Pens, brushes, fonts and palettes carry a selection count, while a non-stock bitmap
 * records the DC holding it; code that switches objects must keep both in step with the state.
 */
#include "dc.h"

#include <utility>

#include "system_palette.h"
#include "win/errors.h"

namespace zw::gdi {

// The static local is built on first use, so the table is ready even for a caller running during
// static initialisation.
HandleTable<Dc>& dc_table() {
    static HandleTable<Dc> table(HandleKind::Dc);
    return table;
}

Dc* find_dc(HDC dc) { return dc_table().find(dc.value); }

Dc* dc_or_error(HDC hdc) {
    Dc* dc = find_dc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The table takes ownership, so the raw pointer is taken before the move; the handle can be stored
// in the DC only once the table has assigned it.
std::uint32_t add_dc(std::unique_ptr<Dc> dc) {
    Dc* raw = dc.get();
    std::uint32_t h = dc_table().insert(std::move(dc));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    raw->handle = h;
    return h;
}

DcState default_dc_state() {
    DcState st;
    st.pen = HPEN(stock_object(BLACK_PEN));
    st.brush = HBRUSH(stock_object(WHITE_BRUSH));
    st.font = HFONT(stock_object(SYSTEM_FONT));
    st.palette = HPALETTE(stock_object(DEFAULT_PALETTE));
    st.bitmap = HBITMAP();
    return st;
}

namespace {

// A handle that no longer names an object is skipped, so callers can pass stale handles.
void count(HGDIOBJ h, int delta) {
    if (GdiObject* o = find_object(h.value)) o->selections += delta;
}

}  // namespace

// Overwrites the state without lowering any count, so a DC that already holds objects must go
// through release_selections first. The kind must be set beforehand, because only memory DCs get
// the default bitmap.
void select_defaults(Dc& dc) {
    dc.st = default_dc_state();
    if (dc.kind == DcKind::Memory) dc.st.bitmap = default_bitmap();
    count(dc.st.pen, 1);
    count(dc.st.brush, 1);
    count(dc.st.font, 1);
    count(dc.st.palette, 1);
    invalidate_clip(dc);
}

// Lowers the counts but leaves the handles in the state, so a second call without select_defaults
// between would count down twice. Saved states need nothing here, as SaveDC adds no counts for
// them.
void release_selections(Dc& dc) {
    count(dc.st.pen, -1);
    count(dc.st.brush, -1);
    count(dc.st.font, -1);
    count(dc.st.palette, -1);
    // The owner is cleared only if it is this DC; a stock bitmap is never marked as owned when
    // selected.
    if (BitmapObject* b = find_bitmap(dc.st.bitmap))
        if (b->selected_dc == dc.handle) b->selected_dc = 0;
}

BitmapObject* dc_bitmap(Dc& dc) { return dc.kind == DcKind::Memory ? find_bitmap(dc.st.bitmap) : nullptr; }

Surface* dc_surface(Dc& dc) {
    switch (dc.kind) {
    case DcKind::Memory: {
        BitmapObject* b = dc_bitmap(dc);
        return b ? b->surface.get() : nullptr;
    }
    case DcKind::Printer:
        if (dc.info_only || !dc.device) return nullptr;
        // Fetched again on each call because the device's current page can change; storing the
        // shared pointer keeps the surface alive behind the raw pointer returned.
        dc.surface = dc.device->surface();
        return dc.surface.get();
    default: return dc.surface.get();
    }
}

// Returns a reference to the DC's cache, so the contents change when a later call recomputes it.
// Whoever changes the origin, visible region or application clip must call invalidate_clip; only a
// change of surface size is noticed here.
const Region& effective_clip(Dc& dc) {
    Surface* s = dc_surface(dc);
    if (!s) {
        dc.clip_cache = Region();
        // Left stale so that a surface appearing later forces a recompute, even if its size equals
        // the cached one.
        dc.clip_stale = true;
        return dc.clip_cache;
    }
    if (!dc.clip_stale && dc.cached_width == s->width() && dc.cached_height == s->height()) return dc.clip_cache;
    Region r(0, 0, s->width(), s->height());
    if (dc.visible) r = Region::combine(r, *dc.visible, RegionOp::And);
    if (dc.st.clip) {
        // The application's clip is in device units and is shifted by the origin on a copy,
        // leaving the stored region as the application set it.
        Region c = *dc.st.clip;
        c.offset(dc.origin.x, dc.origin.y);
        r = Region::combine(r, c, RegionOp::And);
    }
    dc.clip_cache = std::move(r);
    dc.clip_stale = false;
    dc.cached_width = s->width();
    dc.cached_height = s->height();
    return dc.clip_cache;
}

PaletteObject* dc_palette(Dc& dc) {
    // A selected palette that can no longer be found falls back to the stock one.
    if (PaletteObject* p = find_palette(dc.st.palette)) return p;
    return find_palette(stock_object(DEFAULT_PALETTE));
}

}  // namespace zw::gdi

using namespace zw::gdi;

namespace {

// Runs f on the DC, or returns fail with the last error set by dc_or_error. The type of fail is
// taken from f's result, since a deduced return type needs both returns to agree.
template <class F>
auto with_dc(HDC hdc, decltype(std::declval<F>()(std::declval<Dc&>())) fail, F&& f) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return fail;
    return f(*dc);
}

// Moves the selection counts from one state's objects to another's.
void switch_state(Dc& dc, const DcState& next) {
    // Equal handles are left alone; for different ones the old object's count drops and the new
    // one's rises.
    auto swap_count = [](HGDIOBJ from, HGDIOBJ to) {
        if (from == to) return;
        count(from, -1);
        count(to, 1);
    };
    swap_count(dc.st.pen, next.pen);
    swap_count(dc.st.brush, next.brush);
    swap_count(dc.st.font, next.font);
    swap_count(dc.st.palette, next.palette);
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Memory;
    // A null handle is allowed and leaves the new DC without a device; a non-null one must name a
    // DC, whose device is then shared.
    if (hdc) {
        Dc* ref = dc_or_error(hdc);
        if (!ref) return HDC();
        dc->device = ref->device;
    }
    select_defaults(*dc);
    return HDC(add_dc(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return FALSE;
    // Has to precede the erase, which destroys the DC and the handles needed to find its objects.
    release_selections(*dc);
    if (dc->kind == DcKind::Printer && dc->device) dc->device->dc_deleted();
    dc_table().erase(hdc.value);
    return TRUE;
}

// Returns the new depth, which doubles as the 1-based level RestoreDC accepts. Only the state is
// copied; no selection count is raised.
int SaveDC(HDC hdc) {
    return with_dc(hdc, 0, [](Dc& dc) {
        dc.saved.push_back(dc.st);
        return static_cast<int>(dc.saved.size());
    });
}

BOOL RestoreDC(HDC hdc, int level) {
    return with_dc(hdc, FALSE, [&](Dc& dc) -> BOOL {
        int depth = static_cast<int>(dc.saved.size());
        // A negative level counts back from the top. At depth 3, -1 gives 3 + 1 - 1 = 3, the
        // latest state, and -3 gives 1; level 0 stays 0 and fails the range test.
        int target = level < 0 ? depth + 1 + level : level;
        if (target < 1 || target > depth) return FALSE;
        // Copied out first, because the resize drops this entry along with all those above it.
        // Restoring level 2 of 3 leaves one saved state.
        DcState next = dc.saved[static_cast<std::size_t>(target - 1)];
        dc.saved.resize(static_cast<std::size_t>(target - 1));
        // Objects deleted since the state was saved fall back to the defaults.
        DcState defaults = default_dc_state();
        if (!find_pen(next.pen)) next.pen = defaults.pen;
        if (!find_brush(next.brush)) next.brush = defaults.brush;
        if (!find_font(next.font)) next.font = defaults.font;
        if (!find_palette(next.palette)) next.palette = defaults.palette;
        if (dc.kind == DcKind::Memory && next.bitmap != dc.st.bitmap) {
            std::uint32_t self = dc.handle;
            BitmapObject* wanted = find_bitmap(next.bitmap);
            // If the saved bitmap is gone or another DC now holds it, the current bitmap stays
            // selected and the rest of the state is still restored.
            if (!wanted || (wanted->selected_dc != 0 && wanted->selected_dc != self && !wanted->stock)) {
                next.bitmap = dc.st.bitmap;
            } else {
                if (BitmapObject* old = find_bitmap(dc.st.bitmap))
                    if (old->selected_dc == self) old->selected_dc = 0;
                if (!wanted->stock) wanted->selected_dc = self;
            }
        }
        // Must run before the assignment, since it reads the outgoing objects from dc.st, and
        // after the fallbacks, so that the counts go to the objects really selected.
        switch_state(dc, next);
        dc.st = std::move(next);
        invalidate_clip(dc);
        return TRUE;
    });
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Dc* dc = find_dc(hdc);
    GdiObject* o = find_object(object.value);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HGDIOBJ();
    }
    // Works for each handle type; selecting the object already in the slot changes no count and
    // returns it as the previous one.
    auto swap_in = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ previous = slot;
        if (previous != object) {
            count(previous, -1);
            o->selections += 1;
            slot = decltype(slot)(object.value);
        }
        return previous;
    };
    switch (o->type) {
    case OBJ_PEN: return swap_in(dc->st.pen);
    case OBJ_BRUSH: return swap_in(dc->st.brush);
    case OBJ_FONT: return swap_in(dc->st.font);
    // The region is copied into the clip instead of being held, so no count changes, and the
    // result is the region type in place of a previous handle.
    case OBJ_REGION: {
        int type = SelectClipRgn(hdc, HRGN(object.value));
        return HGDIOBJ(static_cast<std::uint32_t>(type));
    }
    case OBJ_BITMAP: {
        if (dc->kind != DcKind::Memory) return HGDIOBJ();
        auto* b = static_cast<BitmapObject*>(o);
        HGDIOBJ previous = dc->st.bitmap;
        if (previous == object) return previous;
        // A bitmap held by another DC is refused, so a non-stock bitmap belongs to one DC at a
        // time; stock bitmaps may be shared.
        if (!b->stock && b->selected_dc != 0 && b->selected_dc != hdc.value) return HGDIOBJ();
        if (BitmapObject* old = find_bitmap(dc->st.bitmap))
            if (old->selected_dc == hdc.value) old->selected_dc = 0;
        if (!b->stock) b->selected_dc = hdc.value;
        dc->st.bitmap = HBITMAP(object.value);
        // The bitmap is the surface of a memory DC, so its bounds, and with them the clip, may
        // have changed.
        invalidate_clip(*dc);
        return previous;
    }
    default: return HGDIOBJ();
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    return with_dc(hdc, HGDIOBJ(), [&](Dc& dc) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN: return dc.st.pen;
        case OBJ_BRUSH: return dc.st.brush;
        case OBJ_FONT: return dc.st.font;
        case OBJ_PAL: return dc.st.palette;
        // Only memory DCs draw on a selected bitmap; other kinds give a null handle.
        case OBJ_BITMAP: return dc.kind == DcKind::Memory ? HGDIOBJ(dc.st.bitmap) : HGDIOBJ();
        default: return HGDIOBJ();
        }
    });
}

// ---------------------------------------------------------------------------
// Attributes.
// ---------------------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // std::exchange stores the new value and returns the old one, the pattern the attribute
    // setters below share. CLR_INVALID marks a bad handle, as 0 is plain black.
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [&](Dc& dc) { return std::exchange(dc.st.text_color, color); });
}
COLORREF GetTextColor(HDC hdc) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [](Dc& dc) { return dc.st.text_color; });
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [&](Dc& dc) { return std::exchange(dc.st.bk_color, color); });
}
COLORREF GetBkColor(HDC hdc) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [](Dc& dc) { return dc.st.bk_color; });
}
int SetBkMode(HDC hdc, int mode) {
    // Checked before the handle, so a bad mode reports ERROR_INVALID_PARAMETER even when the DC is
    // bad too. 0 can signal failure because it is neither mode.
    if (mode != OPAQUE && mode != TRANSPARENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return with_dc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.st.bk_mode, mode); });
}
int GetBkMode(HDC hdc) { return with_dc(hdc, 0, [](Dc& dc) { return dc.st.bk_mode; }); }
int SetROP2(HDC hdc, int rop2) {
    // The codes run from 1 to 16, which leaves 0 free as the failure value.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return with_dc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.st.rop2, rop2); });
}
int GetROP2(HDC hdc) { return with_dc(hdc, 0, [](Dc& dc) { return dc.st.rop2; }); }
int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return with_dc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.st.stretch_mode, mode); });
}
int GetStretchBltMode(HDC hdc) { return with_dc(hdc, 0, [](Dc& dc) { return dc.st.stretch_mode; }); }
int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return with_dc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.st.poly_fill_mode, mode); });
}
int GetPolyFillMode(HDC hdc) { return with_dc(hdc, 0, [](Dc& dc) { return dc.st.poly_fill_mode; }); }
UINT SetTextAlign(HDC hdc, UINT align) {
    // GDI_ERROR is the failure value here because 0 is a real alignment, TA_LEFT with TA_TOP.
    return with_dc(hdc, static_cast<UINT>(GDI_ERROR), [&](Dc& dc) { return std::exchange(dc.st.text_align, align); });
}
UINT GetTextAlign(HDC hdc) {
    return with_dc(hdc, static_cast<UINT>(GDI_ERROR), [](Dc& dc) { return dc.st.text_align; });
}
int SetTextCharacterExtra(HDC hdc, int extra) {
    // The smallest int marks failure, since 0 and small negative spacings are ordinary values.
    return with_dc(hdc, static_cast<int>(0x80000000), [&](Dc& dc) { return std::exchange(dc.st.char_extra, extra); });
}
int GetTextCharacterExtra(HDC hdc) {
    return with_dc(hdc, static_cast<int>(0x80000000), [](Dc& dc) { return dc.st.char_extra; });
}
BOOL SetTextJustification(HDC hdc, int, int) { return with_dc(hdc, FALSE, [](Dc&) { return TRUE; }); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return with_dc(hdc, FALSE, [&](Dc& dc) {
        // The old origin is handed out before it is overwritten; previous may be null.
        if (previous) *previous = dc.st.brush_org;
        dc.st.brush_org = POINT{x, y};
        return TRUE;
    });
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin) {
    return with_dc(hdc, FALSE, [&](Dc& dc) {
        if (origin) *origin = dc.st.brush_org;
        return TRUE;
    });
}
int SetArcDirection(HDC hdc, int direction) {
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return with_dc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.st.arc_direction, direction); });
}
int GetArcDirection(HDC hdc) { return with_dc(hdc, 0, [](Dc& dc) { return dc.st.arc_direction; }); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [&](Dc& dc) { return std::exchange(dc.st.dc_brush_color, color); });
}
COLORREF GetDCBrushColor(HDC hdc) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [](Dc& dc) { return dc.st.dc_brush_color; });
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [&](Dc& dc) { return std::exchange(dc.st.dc_pen_color, color); });
}
COLORREF GetDCPenColor(HDC hdc) {
    return with_dc(hdc, static_cast<COLORREF>(CLR_INVALID), [](Dc& dc) { return dc.st.dc_pen_color; });
}
DWORD SetMapperFlags(HDC hdc, DWORD flags) {
    return with_dc(hdc, static_cast<DWORD>(GDI_ERROR), [&](Dc& dc) { return std::exchange(dc.st.mapper_flags, flags); });
}

BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
    return with_dc(hdc, FALSE, [&](Dc& dc) {
        // This is where device (0, 0) lies on the surface, the same offset effective_clip applies
        // to the application's clip.
        if (origin) *origin = dc.origin;
        return TRUE;
    });
}
