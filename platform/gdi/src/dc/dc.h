// Device contexts: what a DC draws on, its selected objects and attributes,
// its coordinate mapping and clipping, and the stack SaveDC keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "objects.h"
#include "region.h"
#include "win/gdi.h"
#include "zw/gdi_devices.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

enum class DcKind { Window, Memory, Display, Printer };

struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HBITMAP bitmap;  // memory DCs
    HPALETTE palette;
    COLORREF text_color = 0x000000;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretch_mode = BLACKONWHITE;
    int poly_fill_mode = ALTERNATE;
    int arc_direction = AD_COUNTERCLOCKWISE;
    UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int char_extra = 0;
    POINT brush_org{0, 0};
    POINT position{0, 0};
    int style_phase = 0;  // where a dashed pen's pattern stands along connected lines
    int map_mode = MM_TEXT;
    POINT window_org{0, 0};
    SIZE window_ext{1, 1};
    POINT viewport_org{0, 0};
    SIZE viewport_ext{1, 1};
    std::optional<Region> clip;  // the application's clip region, device units
    COLORREF dc_brush_color = 0xFFFFFF;
    COLORREF dc_pen_color = 0x000000;
    DWORD mapper_flags = 0;
    bool palette_background = false;  // SelectPalette's force_background
};

struct Dc {
    std::uint32_t handle = 0;
    DcKind kind = DcKind::Memory;
    std::uint32_t hwnd = 0;
    std::shared_ptr<Surface> surface;  // window, screen and display DCs
    POINT origin{0, 0};                // device (0, 0) on the surface
    std::optional<Region> visible;     // surface coordinates; none = whole surface
    DcState st;
    std::vector<DcState> saved;
    std::shared_ptr<Device> device;  // printer DCs and memory DCs made compatible with one
    bool info_only = false;           // CreateIC
    bool screen = false;              // draws on the screen surface (GetDC(NULL), "DISPLAY")

    // The effective clip in surface coordinates, recomputed when stale.
    Region clip_cache;
    bool clip_stale = true;
    int cached_width = -1;
    int cached_height = -1;
};

HandleTable<Dc>& dc_table();
Dc* find_dc(HDC dc);
// find_dc that sets ERROR_INVALID_HANDLE when the handle is no DC.
Dc* dc_or_error(HDC hdc);
std::uint32_t add_dc(std::unique_ptr<Dc> dc);

// Default state of a new DC (stock objects selected).
DcState default_dc_state();
// Selects the default objects into a DC, counting their selections.
void select_defaults(Dc& dc);
// Deselects every object the DC holds (before it goes away or is reset).
void release_selections(Dc& dc);

// Runs the screen DC hook (screen DCs only) and points the DC at the
// screen surface as the hook leaves it.
void screen_dc_used(Dc& dc, bool writes);

// The surface the DC draws on now (the selected bitmap's for memory DCs,
// the current page for printers); null when there is none.
Surface* dc_surface(Dc& dc);
BitmapObject* dc_bitmap(Dc& dc);

// The clip in surface coordinates: surface bounds, visible region and the
// application's clip region together.
const Region& effective_clip(Dc& dc);
inline void invalidate_clip(Dc& dc) { dc.clip_stale = true; }

// The selected logical palette (the stock default palette when none).
PaletteObject* dc_palette(Dc& dc);

// Device capabilities of the DC's device.
int device_caps(Dc& dc, int index);
// Bits per pixel the DC's device reports.
int device_bpp(Dc& dc);

}  // namespace zw::gdi
