// ScrollWindow(Ex) and ScrollDC: pixels move on the surface, what was
// uncovered becomes invalid, and children can move along.
#include <algorithm>
#include <cstring>

#include "gdi_bridge.h"
#include "geometry.h"
#include "painting.h"
#include "surfaces.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"
#include "zw/gdi_surface.h"

using namespace zw::win;

namespace {

// Moves the pixels of `area` (surface coordinates) by (dx, dy), keeping the
// result inside `area`.
void move_pixels(zw::gdi::Surface& s, RECT area, int dx, int dy) {
    // Cutting to the surface first keeps the row pointers below inside its pixels.
    area = rect_intersection(area, RECT{0, 0, s.width(), s.height()});
    // Only targets whose source also lies in the area are written; the strip that is left keeps
    // its old pixels until it is painted.
    RECT dest = rect_intersection(rect_offset(area, dx, dy), area);
    if (rect_empty(dest)) return;
    int bytes = s.bits_per_pixel() / 8;
    int width = (dest.right - dest.left) * bytes;
    auto copy_row = [&](int y) {
        std::memmove(s.row(y) + dest.left * bytes, s.row(y - dy) + (dest.left - dx) * bytes,
                     static_cast<std::size_t>(width));
    };
    // When moving down, the bottom row goes first: with dy 3, row 6 is the source of row 9 and has
    // to be read before row 3 is written over it. Moving up is the reverse, and memmove takes care
    // of overlap within a row.
    if (dy > 0) {
        for (int y = dest.bottom - 1; y >= dest.top; --y) copy_row(y);
    } else {
        for (int y = dest.top; y < dest.bottom; ++y) copy_row(y);
    }
}

} // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT update_rect, UINT flags) {
    Window* w = checked_window(hwnd);
    if (!w) return ERROR;
    RECT client = client_area(w);
    RECT area = scroll ? rect_intersection(*scroll, client) : client;
    RECT limit = clip ? rect_intersection(*clip, client) : client;
    RECT moving = rect_intersection(area, limit);
    Region uncovered(moving);
    // What the moved pixels do not cover again is uncovered. For {0,0,100,100} and dy -20 they
    // land on {0,0,100,80}, which leaves {0,80,100,100}.
    uncovered.subtract(rect_intersection(rect_offset(moving, dx, dy), limit));
    if (really_visible(w) && !window_update_locked(w)) {
        if (auto surface = surface_for(w)) {
            POINT o = surface_origin(w, false);
            move_pixels(*surface, rect_offset(moving, o.x, o.y), dx, dy);
            mark_screen_dirty();
        }
    }
    // What was already waiting to be painted moves with the pixels.
    if (!w->update.empty()) {
        // The waiting part is taken out before it is put back at its new place, or the old place
        // would be painted too. What moves past the limit is dropped.
        Region inside = w->update;
        inside.intersect(moving);
        w->update.subtract(moving);
        inside.offset(dx, dy);
        inside.intersect(limit);
        w->update.add(inside);
    }
    if (flags & SW_SCROLLCHILDREN) {
        for (Window* c : std::vector<Window*>(w->children)) {
            // With a scroll rectangle only the children that touch it move; without one all of
            // them do.
            if (scroll && rect_empty(rect_intersection(c->rect, area))) continue;
            // The children's pixels lie on the same surface and have moved already, so no redraw
            // is asked for.
            set_window_pos(c, HWND(), c->rect.left + dx, c->rect.top + dy, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    // The region is given back through update and update_rect in any case, but invalidated only on
    // request.
    if (flags & SW_INVALIDATE) invalidate(w, &uncovered, (flags & SW_ERASE) != 0, false, false);
    if (update_rect) *update_rect = uncovered.bounds();
    if (update) gdi::fill_region(update, uncovered);
    return gdi::region_kind(uncovered);
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // Children move along only when the whole client area scrolls.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, HRGN(), nullptr, flags) != ERROR;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
              LPRECT update_rect) {
    RECT box;
    GetClipBox(dc, &box);
    RECT area = scroll ? *scroll : box;
    RECT limit = clip ? *clip : box;
    RECT moving = rect_intersection(area, limit);
    // Through a copy, so that overlapping source and destination stay right.
    int w = moving.right - moving.left, h = moving.bottom - moving.top;
    if (w > 0 && h > 0) {
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bm = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(mem, bm);
        BitBlt(mem, 0, 0, w, h, dc, moving.left, moving.top, SRCCOPY);
        // GetClipRgn fills an existing region, so an empty one is made for it first.
        HRGN saved = CreateRectRgn(0, 0, 0, 0);
        int had_clip = GetClipRgn(dc, saved);
        IntersectClipRect(dc, limit.left, limit.top, limit.right, limit.bottom);
        BitBlt(dc, moving.left + dx, moving.top + dy, w, h, mem, 0, 0, SRCCOPY);
        // A result of 1 means that the DC had a clip of its own, which is put back. Otherwise a
        // null region removes the one set for the copy.
        SelectClipRgn(dc, had_clip == 1 ? saved : HRGN());
        DeleteObject(saved);
        // The bitmap has to leave the memory DC before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
    }
    Region uncovered(moving);
    uncovered.subtract(rect_intersection(rect_offset(moving, dx, dy), limit));
    if (update_rect) *update_rect = uncovered.bounds();
    if (update) gdi::fill_region(update, uncovered);
    return TRUE;
}
