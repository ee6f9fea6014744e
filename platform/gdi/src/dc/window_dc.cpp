// The contract with the windowing layer: DCs on a window's part of a
// surface, moved and reset as the window changes.
#include "dc.h"
#include <functional>

#include "win/errors.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

namespace {

// Stores a copy, so the caller's region may change later without moving the DC's. A handle that
// names no region clears the visible region. The clip must be invalidated in both cases, since it
// would otherwise still reflect the old one.
void set_visible(Dc& dc, HRGN visible) {
    if (RegionObject* r = find_region(visible))
        dc.visible = r->region;
    else
        dc.visible.reset();
    invalidate_clip(dc);
}

} // namespace

HDC create_window_dc(std::shared_ptr<Surface> surface, POINT origin, HRGN visible, HWND hwnd) {
    auto dc = std::make_unique<Dc>();
    dc->kind = DcKind::Window;
    dc->hwnd = hwnd.value;
    dc->surface = std::move(surface);
    dc->origin = origin;
    set_visible(*dc, visible);
    select_defaults(*dc);
    return HDC(add_dc(std::move(dc)));
}

HDC create_screen_dc() {
    HDC hdc = create_window_dc(screen_surface(), POINT{0, 0}, HRGN(), HWND());
    // The mark is set after creation because the shared path makes plain window DCs;
    // screen_dc_used ignores a DC without it.
    if (Dc* dc = find_dc(hdc)) dc->screen = true;
    return hdc;
}

namespace {
std::function<void(bool)>& screen_hook() {
    // A static inside the function is built on first use, so the hook can be set during start-up
    // in any order.
    static std::function<void(bool)> hook;
    return hook;
}
} // namespace

void set_screen_dc_hook(std::function<void(bool writes)> hook) {
    screen_hook() = std::move(hook);
}

void screen_dc_used(Dc& dc, bool writes) {
    if (!dc.screen) return;
    if (auto& hook = screen_hook()) hook(writes);
    // Fetched after the hook, so that a surface replaced by the hook is picked up before the DC is
    // used.
    auto now = screen_surface();
    if (now != dc.surface) {
        dc.surface = std::move(now);
        invalidate_clip(dc);
    }
}

// Selected objects and saved states are left as they are; reset_window_dc is what clears them.
void update_window_dc(HDC hdc, std::shared_ptr<Surface> surface, POINT origin, HRGN visible) {
    Dc* dc = find_dc(hdc);
    if (!dc) return;
    dc->surface = std::move(surface);
    dc->origin = origin;
    set_visible(*dc, visible);
}

void reset_window_dc(HDC hdc) {
    Dc* dc = find_dc(hdc);
    if (!dc) return;
    release_selections(*dc);
    dc->saved.clear();
    select_defaults(*dc);
}

void delete_window_dc(HDC hdc) {
    Dc* dc = find_dc(hdc);
    if (!dc) return;
    // Must come before the erase, which removes the DC that holds the selections.
    release_selections(*dc);
    dc_table().erase(hdc.value);
}

HWND window_of_dc(HDC hdc) {
    Dc* dc = find_dc(hdc);
    return dc ? HWND(dc->hwnd) : HWND();
}

std::shared_ptr<Surface> surface_of_dc(HDC hdc) {
    Dc* dc = find_dc(hdc);
    if (!dc) return nullptr;
    if (dc->kind == DcKind::Memory) {
        BitmapObject* b = dc_bitmap(*dc);
        if (!b) return nullptr;
        // Has to precede the return, so that the caller gets the surface after the pull.
        if (b->shadowed) b->pull();
        return b->surface;
    }
    if (dc->kind == DcKind::Printer) dc_surface(*dc);
    return dc->surface;
}

} // namespace zw::gdi
