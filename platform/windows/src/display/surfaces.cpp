/*
 * Keeps a surface per top-level window, works out which part of a window may be drawn on, and
 * hands out DCs bound to both. A child draws on the surface of its top-level window, so rectangles
 * are shifted into that window's coordinates before clipping. acquire_dc records each DC in a
 * table that release_dc consults. Changes of size or parent go through window_geometry_changed,
 * which also refreshes the DCs that windows own.
 */
#include "surfaces.h"

#include <mutex>
#include <unordered_map>

#include "class_registry.h"
#include "gdi_bridge.h"
#include "geometry.h"
#include "display_backend.h"
#include "painting.h"
#include "win/paint.h"
#include "window_table.h"
#include "zw/gdi_surface.h"

namespace zw::win {

namespace {

struct DcInfo {
    HWND hwnd;
    bool own = false; // the window's CS_OWNDC DC, kept on release
};

std::unordered_map<std::uint32_t, DcInfo>& dcs() {
    // Never freed, so the table can still be used while static objects are being destroyed at
    // exit.
    static auto* m = new std::unordered_map<std::uint32_t, DcInfo>;
    return *m;
}

// The first flag asks for the screen to be shown again, the second for the windows to be composed
// anew. Both start set, so the first round does the full work.
bool g_screen_dirty = true;
bool g_composition_stale = true;

bool is_top_level(const Window* w) {
    return w->parent == desktop() && !w->message_only;
}

RECT size_rect(const RECT& r) {
    return {0, 0, r.right - r.left, r.bottom - r.top};
}

// A window's rectangle in its top-level window's coordinates.
RECT rect_in_top(Window* w, bool window_area) {
    Window* top = top_level_of(w);
    POINT top_origin = window_origin(top);
    RECT r = window_area ? window_rect_on_screen(w) : client_rect_on_screen(w);
    return rect_offset(r, -top_origin.x, -top_origin.y);
}

void refresh_own_dcs(Window* w) {
    if (w->own_dc) {
        // An owned DC outlives moves and resizes, so its origin and clip are worked out again from
        // the window's current place and styles.
        Region vis = visible_region(w, false, (w->style & WS_CLIPCHILDREN) != 0,
                                    (w->style & WS_CLIPSIBLINGS) != 0);
        HRGN h = gdi::make_region(vis);
        zw::gdi::update_window_dc(w->own_dc, surface_for(w), surface_origin(w, false), h);
        gdi::delete_region(h);
    }
    for (Window* c : w->children) refresh_own_dcs(c);
}

} // namespace

void mark_screen_dirty() {
    g_screen_dirty = true;
    g_composition_stale = true;
}
void mark_screen_shown_changed() {
    g_screen_dirty = true;
}
bool composition_stale() {
    return g_composition_stale;
}
void clear_composition_stale() {
    g_composition_stale = false;
}
bool screen_dirty() {
    return g_screen_dirty;
}
void clear_screen_dirty() {
    g_screen_dirty = false;
}

std::shared_ptr<zw::gdi::Surface> surface_for(Window* w) {
    Window* top = top_level_of(w);
    if (!top || top == desktop()) return zw::gdi::screen_surface();
    return top->surface;
}

POINT surface_origin(Window* w, bool window_area) {
    RECT r = rect_in_top(w, window_area);
    return {r.left, r.top};
}

Region visible_region(Window* w, bool window_area, bool clip_children, bool clip_siblings) {
    Region vis;
    if (!really_visible(w) || w->message_only || window_update_locked(w)) return vis;
    vis.add(rect_in_top(w, window_area));
    // Goes up to the top-level window, cutting to each parent's client area. Siblings are
    // subtracted only up to the window itself, as those earlier in the list lie above it. The
    // caller's flag counts for w, the window's own style for each ancestor. Top-level siblings are
    // not cut out, since they have surfaces of their own.
    for (Window* a = w; a && a->parent && a->parent != desktop(); a = a->parent) {
        vis.intersect(rect_in_top(a->parent, false));
        bool siblings = a == w ? clip_siblings : (a->style & WS_CLIPSIBLINGS) != 0;
        if (siblings) {
            for (Window* s : a->parent->children) {
                if (s == a) break;
                if (s->visible_flag()) vis.subtract(rect_in_top(s, true));
            }
        }
    }
    if (clip_children) {
        for (Window* c : w->children)
            if (c->visible_flag()) vis.subtract(rect_in_top(c, true));
    }
    return vis;
}

void create_surface_for(Window* w) {
    if (!is_top_level(w)) return;
    RECT r = size_rect(w->rect);
    w->surface = gdi::new_surface(r.right, r.bottom);
    mark_screen_dirty();
}

void release_window_surface(Window* w) {
    if (w->own_dc) {
        // The table entry goes first, so a later release_dc with this handle finds nothing and
        // returns 0.
        dcs().erase(w->own_dc.value);
        zw::gdi::delete_window_dc(w->own_dc);
        w->own_dc = HDC();
    }
    w->surface.reset();
    mark_screen_dirty();
}

void window_geometry_changed(Window* w) {
    if (is_top_level(w) && w->surface) {
        RECT r = size_rect(w->rect);
        // A width or height of zero still gets a surface one pixel across.
        if (r.right != w->surface->width() || r.bottom != w->surface->height())
            w->surface->resize(std::max<int>(r.right, 1), std::max<int>(r.bottom, 1));
    }
    Window* top = top_level_of(w);
    // A move changes the clip of siblings and descendants too, so the whole tree is refreshed, not
    // just w.
    if (top && top != desktop()) refresh_own_dcs(top);
    mark_screen_dirty();
}

void window_reparented(Window* w) {
    if (is_top_level(w)) {
        if (!w->surface) create_surface_for(w);
    } else {
        // A window that became a child draws on its new top-level window's surface and gives up
        // its own.
        w->surface.reset();
    }
    window_geometry_changed(w);
}

HDC acquire_dc(Window* w, bool window_area, const Region* clip_in_client, DWORD flags) {
    if (!w || w == desktop()) {
        // Drawings on the screen stay above the windows until they are drawn again.
        static const bool hooked = [] {
            zw::gdi::set_screen_dc_hook([](bool writes) {
                display::screen_dc_used(writes);
                if (writes) mark_screen_shown_changed();
            });
            return true;
        }();
        (void)hooked;
        HDC dc = zw::gdi::create_screen_dc();
        dcs()[dc.value] = DcInfo{HWND(), false};
        return dc;
    }
    bool clip_children =
        (flags & DCX_CLIPCHILDREN) || (!(flags & DCX_WINDOW) && (w->style & WS_CLIPCHILDREN));
    bool clip_siblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS);
    // For the whole window area the style no longer counts; children are cut out only when the
    // flag asks for it.
    if (window_area) clip_children = (flags & DCX_CLIPCHILDREN) != 0;
    Region vis = visible_region(w, window_area, clip_children, clip_siblings);
    if (clip_in_client) {
        Region clip = *clip_in_client;
        RECT c = rect_in_top(w, false);
        // The clip comes in client coordinates, while vis is in those of the top-level window.
        // With the client area at 8,30 a clip of {0,0,10,10} becomes {8,30,18,40}.
        clip.offset(c.left, c.top);
        vis.intersect(clip);
    }
    display::window_drawn_again(window_rect_on_screen(w));
    HRGN h = gdi::make_region(vis);
    // Only client DCs are kept: a DC for the whole window is made anew even when the class has
    // CS_OWNDC.
    bool own = (w->cls && (w->cls->style & CS_OWNDC)) && !window_area;
    HDC dc;
    if (own) {
        if (!w->own_dc) {
            w->own_dc =
                zw::gdi::create_window_dc(surface_for(w), surface_origin(w, false), h, w->handle);
        } else {
            // The kept DC is changed in place, so the program goes on using the same handle.
            zw::gdi::update_window_dc(w->own_dc, surface_for(w), surface_origin(w, false), h);
        }
        dc = w->own_dc;
    } else {
        dc =
            zw::gdi::create_window_dc(surface_for(w), surface_origin(w, window_area), h, w->handle);
    }
    gdi::delete_region(h);
    dcs()[dc.value] = DcInfo{w->handle, own};
    mark_screen_dirty();
    return dc;
}

int release_dc(HDC dc) {
    auto it = dcs().find(dc.value);
    // A DC that is not in the table, such as one already released, is left alone.
    if (it == dcs().end()) return 0;
    // The entry of an owned DC stays in the table; only its clip, such as the one BeginPaint set,
    // is undone.
    if (it->second.own) {
        // A kept DC returns to drawing on the whole visible window.
        if (Window* w = find_window(it->second.hwnd)) refresh_own_dcs(w);
        return 1;
    }
    // The screen's own DC changes no window: what it drew is shown again,
    // the windows need no new composition.
    bool screen = !it->second.hwnd;
    dcs().erase(it);
    zw::gdi::delete_window_dc(dc);
    if (screen)
        mark_screen_shown_changed();
    else
        mark_screen_dirty();
    return 1;
}

} // namespace zw::win

using namespace zw::win;

HDC GetDC(HWND hwnd) {
    if (!hwnd) return acquire_dc(nullptr, false, nullptr, 0);
    Window* w = checked_window(hwnd);
    if (!w) return HDC();
    return acquire_dc(w, false, nullptr, 0);
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd) return acquire_dc(nullptr, false, nullptr, 0);
    Window* w = checked_window(hwnd);
    if (!w) return HDC();
    return acquire_dc(w, true, nullptr, DCX_WINDOW);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd) return acquire_dc(nullptr, false, nullptr, flags);
    Window* w = checked_window(hwnd);
    if (!w) return HDC();
    bool window_area = (flags & DCX_WINDOW) != 0;
    Region region;
    const Region* clip_ptr = nullptr;
    if (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
        // The clip region is in screen coordinates (as WM_NCPAINT hands it over).
        region = Region(RECT{-100000, -100000, 100000, 100000});
        Region given = gdi::region_of(clip);
        POINT c = client_origin(w);
        // Shifted from screen to client coordinates, which acquire_dc expects of its clip.
        given.offset(-c.x, -c.y);
        if (flags & DCX_INTERSECTRGN)
            region.intersect(given);
        else
            region.subtract(given);
        clip_ptr = &region;
    }
    return acquire_dc(w, window_area, clip_ptr, flags);
}

int ReleaseDC(HWND, HDC dc) {
    // The DC alone decides what is released; the window handle is not used.
    return release_dc(dc);
}

HWND WindowFromDC(HDC dc) {
    return zw::gdi::window_of_dc(dc);
}
