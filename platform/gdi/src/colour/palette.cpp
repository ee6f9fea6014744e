// Logical palettes and their realisation in the system palette of an
// 8-bit screen. At other depths a palette only names colours.
#include <algorithm>
#include <cstring>

#include "color.h"
#include "dc.h"
#include "system_palette.h"
#include "win/errors.h"

using namespace zw::gdi;

namespace {

PaletteObject* palette_or_error(HPALETTE h) {
    PaletteObject* p = find_palette(h);
    if (!p) SetLastError(ERROR_INVALID_HANDLE);
    return p;
}

// True where colours go through the system palette: at most 8 bits per pixel and no dc.device.
// Elsewhere realising a palette claims no system entries.
bool palette_device(Dc& dc) { return device_bpp(dc) <= 8 && !dc.device; }

// Maps every entry of a palette to a system palette index, claiming free
// entries as needed; returns how many system entries changed colour.
int realize(PaletteObject& pal, std::uint32_t handle, bool foreground) {
    // The old mapping is kept so that an entry can return to the slot it held before, which keeps
    // the count of changed colours low.
    std::vector<std::uint8_t> previous = pal.mapping;
    // A foreground palette first takes back every non-static slot, whoever owned it; a background
    // one makes do with slots that are free or already its own. Releasing leaves the colours in
    // place, so a slot claimed again with the same colour is not counted as changed.
    if (foreground) release_all_free_entries();
    int changed = 0;
    pal.mapping.assign(pal.entries.size(), 0);
    auto claim = [&](int index, const PALETTEENTRY& e) {
        std::uint32_t rgb = entry_rgb(e.peRed, e.peGreen, e.peBlue);
        if (system_palette_rgb(index) != rgb) ++changed;
        claim_system_entry(index, handle, e);
    };
    auto free_entry = [&](std::size_t i) -> int {
        // The entry this palette held before, when it is still free.
        if (i < previous.size()) {
            int p = previous[i];
            if (!is_static_index(p) && (system_entry_owner(p) == 0 || system_entry_owner(p) == handle)) {
                // An earlier entry of this run may already use the slot. Say entry 2 has just
                // shared slot 40, which still shows the former colour of entry 5: if entry 5 now
                // needs a new colour, claiming 40 again would recolour entry 2 as well.
                bool taken_now = false;
                for (std::size_t k = 0; k < i; ++k)
                    if (pal.mapping[k] == p && system_entry_owner(p) == handle) taken_now = true;
                if (!taken_now) return p;
            }
        }
        for (int k = 10; k < 246; ++k)
            if (system_entry_owner(k) == 0) return k;
        return -1;
    };
    for (std::size_t i = 0; i < pal.entries.size(); ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        std::uint32_t rgb = entry_rgb(e.peRed, e.peGreen, e.peBlue);
        // An explicit entry names a system slot instead of a colour: peRed is the slot number.
        // Nothing is claimed, so it shows whatever that slot holds at the time.
        if (e.peFlags & PC_EXPLICIT) {
            pal.mapping[i] = e.peRed;
            continue;
        }
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            // Colours the system palette already shows are shared.
            int exact = -1;
            // Animated entries change colour at any time: they are not shared.
            auto shown = [&](int k) {
                // A free slot that happens to show the right colour does not count, because a
                // later claim could recolour it. Such a slot has to be claimed through free_entry
                // instead.
                return system_palette_rgb(k) == rgb &&
                       (is_static_index(k) || (system_entry_owner(k) != 0 && !system_entry_reserved(k)));
            };
            // The previous slot is tried before the scan from 0, so realising again keeps the
            // mapping stable even when a lower slot shows the same colour.
            if (i < previous.size() && shown(previous[i])) exact = previous[i];
            if (exact < 0) {
                for (int k = 0; k < kSystemPaletteSize; ++k)
                    if (shown(k)) {
                        exact = k;
                        break;
                    }
            }
            if (exact >= 0) {
                pal.mapping[i] = static_cast<std::uint8_t>(exact);
                continue;
            }
        }
        // Reserved and no-collapse entries come here directly, other entries only when no
        // shareable slot shows their colour. When no slot is left, the entry settles for the
        // nearest colour and owns nothing.
        int slot = free_entry(i);
        if (slot >= 0) {
            claim(slot, e);
            pal.mapping[i] = static_cast<std::uint8_t>(slot);
        } else {
            pal.mapping[i] = static_cast<std::uint8_t>(nearest_system_index(rgb));
        }
    }
    pal.realized = true;
    // One bump covers the whole run, since claiming a slot does not move the generation by itself.
    if (changed) bump_system_palette_generation();
    return changed;
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* log) {
    if (!log || log->palNumEntries == 0 || log->palNumEntries > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HPALETTE();
    }
    auto p = std::make_unique<PaletteObject>();
    p->entries.assign(log->palPalEntry, log->palPalEntry + log->palNumEntries);
    return HPALETTE(add_object(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL force_background) {
    Dc* dc = find_dc(hdc);
    PaletteObject* p = palette_or_error(palette);
    if (!dc || !p) return HPALETTE();
    HPALETTE previous = dc->st.palette;
    // Selecting the palette already in place must not touch the selection counts; it only updates
    // the background flag below.
    if (previous != palette) {
        if (PaletteObject* old = find_palette(previous)) --old->selections;
        ++p->selections;
        dc->st.palette = palette;
    }
    dc->st.palette_background = force_background != FALSE;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return static_cast<UINT>(GDI_ERROR);
    PaletteObject* p = dc_palette(*dc);
    if (!p) return 0;
    // Here the flag is set without building a mapping, so a realised palette can have an empty
    // one. Code that uses the mapping therefore checks the index against its size as well as the
    // flag.
    if (!palette_device(*dc)) {
        p->realized = true;
        return 0;
    }
    if (p->stock) return 0;  // the static colours never move
    // Both conditions are needed: a palette selected as background stays background even in the
    // foreground window.
    bool foreground = !dc->st.palette_background && is_foreground_window(dc->hwnd);
    int changed = realize(*p, dc->st.palette.value, foreground);
    if (changed) notify_palette_changed(dc->hwnd);
    return static_cast<UINT>(changed);
}

// Recolours slots in place, so pixels that hold their indices change without being redrawn. Only
// PC_RESERVED entries are touched and they keep their own flags; the result is TRUE even when no
// entry qualified.
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* p = palette_or_error(palette);
    if (!p || !entries) return FALSE;
    bool shown = false;
    for (UINT k = 0; k < count && start + k < p->entries.size(); ++k) {
        PALETTEENTRY& e = p->entries[start + k];
        if (!(e.peFlags & PC_RESERVED)) continue;
        e.peRed = entries[k].peRed;
        e.peGreen = entries[k].peGreen;
        e.peBlue = entries[k].peBlue;
        std::size_t i = start + k;
        // Another palette may have claimed the slot since this one was realised, so ownership is
        // checked before its colour is changed. The stored entry is updated either way.
        if (p->realized && i < p->mapping.size() && system_entry_owner(p->mapping[i]) == palette.value) {
            set_system_entry_color(p->mapping[i], e);
            shown = true;
        }
    }
    if (shown) bump_system_palette_generation();
    return TRUE;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    PaletteObject* p = palette_or_error(palette);
    if (!p) return 0;
    // Without a buffer the call asks for the size of the palette, and start and count are ignored.
    if (!entries) return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n) entries[n] = p->entries[start + n];
    return n;
}

// Changes only the stored entries: the mapping and the system palette stay as they are until the
// palette is realised again. Returns how many entries were copied, which is fewer than count when
// the range runs past the end.
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* p = palette_or_error(palette);
    if (!p || !entries || p->stock) return 0;
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = entries[n];
    return n;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
    PaletteObject* p = palette_or_error(palette);
    if (!p || p->stock || count == 0 || count > 1024) return FALSE;
    p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    // The mapping is cut with the entries but not extended, so entries added by growing have no
    // slot until the next realisation.
    if (p->mapping.size() > count) p->mapping.resize(count);
    return TRUE;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return 0;
    if (!palette_device(*dc)) return 0;
    if (!entries) return kSystemPaletteSize;
    auto sys = system_palette();
    UINT n = 0;
    for (; n < count && start + n < sys.size(); ++n) entries[n] = sys[start + n];
    return n;
}

UINT GetSystemPaletteUse(HDC hdc) { return find_dc(hdc) ? SYSPAL_STATIC : SYSPAL_ERROR; }

// The mode is fixed at SYSPAL_STATIC, so the requested value is ignored.
UINT SetSystemPaletteUse(HDC hdc, UINT) { return find_dc(hdc) ? SYSPAL_STATIC : SYSPAL_ERROR; }

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    PaletteObject* p = palette_or_error(palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    std::uint32_t rgb = colorref_to_rgb(color & 0xFFFFFF);
    UINT best = 0;
    // The largest possible distance is 3 * 255 * 255 = 195075, far below 1 << 30, so the first
    // entry always replaces the start value. The strict comparison below keeps the lowest index
    // among equals.
    int best_d = 1 << 30;
    for (std::size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        int d = rgb_distance(rgb, entry_rgb(e.peRed, e.peGreen, e.peBlue));
        if (d < best_d) {
            best_d = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return CLR_INVALID;
    if (!palette_device(*dc)) {
        if (is_palette_index(color)) {
            PaletteObject* p = dc_palette(*dc);
            std::size_t i = color & 0xFFFF;
            if (p && i < p->entries.size()) return RGB(p->entries[i].peRed, p->entries[i].peGreen, p->entries[i].peBlue);
        }
        return color & 0xFFFFFF;
    }
    // The colour the screen shows for it: through the palette for palette
    // colours, else the nearest static colour.
    std::uint32_t index;
    PaletteObject* p = dc_palette(*dc);
    if (is_palette_index(color) && p && p->realized && (color & 0xFFFF) < p->mapping.size()) {
        index = p->mapping[color & 0xFFFF];
    } else {
        index = static_cast<std::uint32_t>(nearest_static_index(colorref_to_rgb(color & 0xFFFFFF)));
    }
    return rgb_to_colorref(system_palette_rgb(static_cast<int>(index)));
}

BOOL UpdateColors(HDC hdc) { return find_dc(hdc) ? TRUE : FALSE; }
