// Update regions and the painting messages.
#include "painting.h"

#include <algorithm>
#include <cstring>

#include "caret.h"
#include "gdi_bridge.h"
#include "geometry.h"
#include "messaging.h"
#include "remote_windows.h"
#include "surfaces.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "window_table.h"

namespace zw::win {

namespace {

// Kept as a handle and looked up again at each use, so no window pointer is held between calls.
// One window at most is locked at a time.
HWND g_locked; // LockWindowUpdate

// A child's rectangle (window area) in its parent's client coordinates is its rect.
bool include_children(const Window* w, bool children) {
    // Without WS_CLIPCHILDREN the parent's drawing runs over its children, so they have to follow
    // the parent even when the caller did not ask for them.
    return children || !(w->style & WS_CLIPCHILDREN);
}

// Each child gets the part of `area` (the parent's client coordinates) that
// covers it. Its frame is to be drawn again whenever that part reaches
// outside its client area, whatever its parent has: a bordered control
// inside a borderless child window is painted over with that window's
// background just the same.
void invalidate_children(Window* w, const Region& area, bool erase, bool all_children) {
    for (Window* c : w->children) {
        if (!c->visible_flag()) continue;
        Region part = area;
        part.intersect(c->rect);
        if (part.empty()) continue;
        // With a child rect of {10,10,110,60}, a client of {12,12,108,58} and an area of
        // {0,0,50,50}, part is {10,10,50,50} and two strips, 2 wide, are left at the top and left,
        // so the frame is owed. The offset then makes part {-2,-2,38,38}, which invalidate cuts to
        // {0,0,38,38}.
        Region outside_client = part;
        outside_client.subtract(c->client);
        // To the child's client coordinates.
        part.offset(-c->client.left, -c->client.top);
        invalidate(c, &part, erase, !outside_client.empty(), all_children);
    }
}

} // namespace

bool needs_paint(const Window* w) {
    // Any of the three is enough: an area to paint, a paint asked for without an area, or a frame
    // still to be drawn.
    return !w->update.empty() || w->internal_paint || w->frame_pending;
}

void invalidate(Window* w, const Region* area, bool erase, bool frame, bool children) {
    // A hidden window, or one under a hidden ancestor, collects nothing, so whoever shows it has
    // to invalidate it then.
    if (!w || w == desktop() || !really_visible(w) || w->message_only) return;
    Region part = area ? *area : Region(client_area(w));
    part.intersect(client_area(w));
    if (!part.empty()) {
        w->update.add(part);
        if (erase) w->erase_pending = true;
    }
    // Set even when the client part is empty, because a child may be touched on its border alone.
    if (frame) w->frame_pending = true;
    mark_screen_dirty();
    // The children get the part already cut to this client area, so nothing outside the parent
    // reaches them.
    if (include_children(w, children) && !part.empty())
        invalidate_children(w, part, erase, children);
}

void validate(Window* w, const Region* area, bool children) {
    if (!w) return;
    if (area) {
        w->update.subtract(*area);
    } else {
        // Only a call for the whole window also drops an internal paint; a partial one leaves it
        // waiting. Neither clears this window's owed frame.
        w->update.clear();
        w->internal_paint = false;
    }
    // A background can only be owed for an area, so the flag goes with the last rectangle of the
    // region.
    if (w->update.empty()) w->erase_pending = false;
    if (include_children(w, children)) {
        for (Window* c : w->children) {
            if (!area) {
                // Null is passed on so that each child clears its whole state, including its
                // internal paint, instead of a matching part.
                validate(c, nullptr, children);
                continue;
            }
            Region part = *area;
            part.intersect(c->rect);
            if (part.empty()) continue;
            part.offset(-c->client.left, -c->client.top);
            validate(c, &part, children);
        }
    }
}

void expose(Window* parent, const RECT& area) {
    if (!parent || parent == desktop()) {
        // A top-level window has a surface of its own, so moving it away damages no other window's
        // pixels; composing the screen again is enough.
        expose_screen(area);
        return;
    }
    Region r(area);
    // The parent's own frame lies outside its client area and is not asked for. Children whose
    // border is touched get theirs through invalidate_children.
    invalidate(parent, &r, true, false, true);
}

void expose_screen(const RECT&) {
    mark_screen_dirty();
}

void expose_above(Window* w) {
    if (!w->parent || w->parent == desktop()) return;
    for (Window* s : w->parent->children) {
        // The list runs from top to bottom, so the loop ends at w: for the third child only the
        // first two are looked at.
        if (s == w) break;
        if (!s->visible_flag()) continue;
        Region part(rect_intersection(s->rect, w->rect));
        if (part.empty()) continue;
        part.offset(-s->client.left, -s->client.top);
        invalidate(s, &part, true, true, true);
    }
}

namespace {

void send_nc_paint(Window* w) {
    // Cleared before the send, so that a frame invalidated by the handler itself stays owed.
    w->frame_pending = false;
    // wParam 1: the whole frame.
    send(w, WM_NCPAINT, 1, 0);
}

void send_erase(Window* w) {
    w->erase_pending = false;
    // The background is clipped to the update region, which is left in place: the WM_PAINT for the
    // same area is still to come.
    Region clip = w->update;
    HDC dc = acquire_dc(w, false, &clip, 0);
    send(w, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0);
    release_dc(dc);
}

} // namespace

void erase_now(Window* w, bool children) {
    auto keep = hold(w);
    if (!keep || !really_visible(w)) return;
    if (w->frame_pending) send_nc_paint(w);
    // The handler may have destroyed the window, so it is asked for again before its state is
    // read.
    if (!hold(w)) return;
    if (w->erase_pending && !w->update.empty()) send_erase(w);
    if (!children) return;
    // Handlers may add or remove children while this runs, so the loop goes over a copy and checks
    // each child before using it.
    std::vector<Window*> kids = w->children;
    for (Window* c : kids)
        if (hold(c)) erase_now(c, true);
}

void update_now(Window* w, bool children) {
    auto keep = hold(w);
    if (!keep) return;
    if (needs_paint(w) && really_visible(w)) {
        // Reset so that after_paint_dispatch can tell whether this very WM_PAINT reached
        // BeginPaint.
        w->began_paint = false;
        send(w, WM_PAINT, 0, 0);
        if (hold(w)) after_paint_dispatch(w);
    }
    if (!children || !hold(w)) return;
    // Reversed to go from bottom to top, the same order in which find_paint hands out windows.
    std::vector<Window*> kids(w->children.rbegin(), w->children.rend());
    for (Window* c : kids)
        if (hold(c)) update_now(c, true);
}

namespace {

// Depth first, with a parent before its children. A hidden or dying window ends the search for its
// whole subtree, and an empty filter lets every window through.
Window* find_paint(Window* w, HWND filter, bool under_filter) {
    if (!w->visible_flag() || w->destroying) return nullptr;
    bool in_filter = under_filter || !filter || w->handle == filter;
    if (in_filter && needs_paint(w)) return w;
    // Bottom to top: a transparent window paints after the ones beneath it.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window* p = find_paint(*it, filter, in_filter && (filter ? true : false))) return p;
    return nullptr;
}

} // namespace

Window* next_window_to_paint(ThreadState& t, HWND filter) {
    Window* d = desktop();
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
        Window* top = *it;
        if (top->thread_id != t.id) continue;
        Window* p = nullptr;
        if (!filter) {
            p = find_paint(top, HWND(), true);
        } else {
            Window* f = find_window(filter);
            // The search starts at the filter window itself, and only under the top-level window
            // that holds it, so a filter window belonging to another thread's tree yields nothing.
            if (f && (f == top || is_descendant(top, f))) p = find_paint(f, HWND(), true);
        }
        if (p) return p;
    }
    return nullptr;
}

void after_paint_dispatch(Window* w) {
    // A WM_PAINT handler that neither painted nor validated would be asked
    // again forever; its update is dropped instead.
    if (!w->began_paint && !w->update.empty()) validate(w, nullptr, false);
    // needs_paint also looks at these two flags, so clearing the region alone would bring the same
    // WM_PAINT back. After a BeginPaint they are kept, since whatever is set by now was asked for
    // during the paint.
    if (!w->began_paint) {
        w->internal_paint = false;
        w->frame_pending = false;
    }
    w->began_paint = false;
}

bool window_update_locked(const Window* w) {
    // A lock whose window can no longer be found counts as no lock.
    Window* locked = find_window(g_locked);
    return locked && (locked == w || is_descendant(locked, w));
}

} // namespace zw::win

using namespace zw::win;

namespace {

Region region_from_rect(const RECT* rect, const Window* w) {
    if (rect) return Region(*rect);
    return Region(client_area(w));
}

} // namespace

namespace {
// A rectangle as a remote window call carries it.
zw::WindowCallArgs remote_rect_args(const RECT* rect, std::int64_t last) {
    // The first value tells whether a rectangle follows, so that a null one is not taken for an
    // empty one at 0,0. The last carries the erase flag or the redraw flags.
    if (!rect) return {0, 0, 0, 0, 0, last};
    return {1, rect->left, rect->top, rect->right, rect->bottom, last};
}
} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (hwnd && is_remote(hwnd))
        return remote_value(hwnd, zw::WindowCall::InvalidateRect, remote_rect_args(rect, erase))
                   ? TRUE
                   : FALSE;
    if (!hwnd) {
        // Without a window every top-level window is invalidated whole, with frame and children;
        // the rectangle is not used.
        for (Window* c : desktop()->children) invalidate(c, nullptr, erase != 0, true, true);
        return TRUE;
    }
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    Region r = region_from_rect(rect, w);
    invalidate(w, &r, erase != 0, false, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    // No region means the whole client area, which the rectangle form already handles.
    if (!region) return InvalidateRect(hwnd, nullptr, erase);
    Region r = gdi::region_of(region);
    invalidate(w, &r, erase != 0, false, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        validate(w, nullptr, false);
        return TRUE;
    }
    Region r(*rect);
    validate(w, &r, false);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    if (!region) return ValidateRect(hwnd, nullptr);
    Region r = gdi::region_of(region);
    validate(w, &r, false);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (is_remote(hwnd)) return remote_value(hwnd, zw::WindowCall::UpdateWindow) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    // Frames and backgrounds of the whole tree go first. That clears erase_pending, so a
    // BeginPaint in the second pass does not erase again unless something was invalidated in
    // between.
    erase_now(w, true);
    update_now(w, true);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
    if (hwnd && is_remote(hwnd)) {
        // A region belongs to its process: another one takes a rectangle.
        if (region) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return remote_value(hwnd, zw::WindowCall::RedrawWindow, remote_rect_args(update, flags))
                   ? TRUE
                   : FALSE;
    }
    std::vector<Window*> targets;
    if (!hwnd) {
        // A copy of the list, because the handlers run below may change the desktop's children.
        targets = desktop()->children;
        flags |= RDW_ALLCHILDREN;
    } else {
        Window* w = checked_window(hwnd);
        if (!w) return FALSE;
        targets.push_back(w);
    }
    bool children = (flags & RDW_ALLCHILDREN) != 0;
    for (Window* w : targets) {
        // RDW_NOCHILDREN wins when both child flags are given.
        bool kids = (flags & RDW_NOCHILDREN) ? false : children;
        Region area = region ? gdi::region_of(region) : region_from_rect(update, w);
        bool whole = !region && !update;
        if (flags & RDW_INVALIDATE) {
            // The region is changed here directly, because invalidate would still go down to the
            // children of a window without WS_CLIPCHILDREN.
            if (flags & RDW_NOCHILDREN) {
                Region part = area;
                part.intersect(client_area(w));
                if (really_visible(w) && !part.empty()) {
                    w->update.add(part);
                    if (flags & RDW_ERASE) w->erase_pending = true;
                }
                if (flags & RDW_FRAME) w->frame_pending = true;
                mark_screen_dirty();
            } else {
                invalidate(w, &area, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, kids);
            }
        }
        if ((flags & RDW_INTERNALPAINT) && really_visible(w)) w->internal_paint = true;
        // The steps run in a fixed order: add, validate, drop single flags, then send.
        // RDW_INVALIDATE with RDW_NOERASE therefore ends with an area to paint and no background
        // owed. Null for the whole window also clears the internal paint.
        if (flags & RDW_VALIDATE) validate(w, whole ? nullptr : &area, kids);
        if (flags & RDW_NOERASE) w->erase_pending = false;
        if (flags & RDW_NOFRAME) w->frame_pending = false;
        if (flags & RDW_NOINTERNALPAINT) w->internal_paint = false;
        if (flags & (RDW_ERASENOW | RDW_UPDATENOW))
            erase_now(w, kids || !(w->style & WS_CLIPCHILDREN));
        if (flags & RDW_UPDATENOW) update_now(w, kids || !(w->style & WS_CLIPCHILDREN));
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    // The background is sent before the region is read, as the handler may change it. Erasing by
    // itself leaves the region as it was.
    if (erase && w->erase_pending) erase_now(w, false);
    RECT box = w->update.bounds();
    if (rect) *rect = w->update.empty() ? RECT{0, 0, 0, 0} : box;
    return w->update.empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = checked_window(hwnd);
    if (!w) return ERROR;
    if (erase && w->erase_pending) erase_now(w, false);
    if (region) gdi::fill_region(region, w->update);
    return gdi::region_kind(w->update);
}

int ExcludeUpdateRgn(HDC dc, HWND hwnd) {
    Window* w = checked_window(hwnd);
    if (!w) return ERROR;
    // Each rectangle is cut out of the DC's clip in turn; with an empty update region the clip
    // stays as it is. The result describes what is left.
    for (const RECT& r : w->update.rects()) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    RECT box;
    return GetClipBox(dc, &box);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = checked_window(hwnd);
    if (!w || !ps) return HDC();
    auto keep = hold(w);
    hide_caret_for_paint(hwnd);
    if (w->frame_pending) {
        w->frame_pending = false;
        send(w, WM_NCPAINT, 1, 0);
        // The frame handler may have destroyed the window, so the handle is looked up before going
        // on.
        if (!find_window(hwnd)) return HDC();
    }
    // Region and flags are taken and cleared before WM_ERASEBKGND is sent. Anything the handler
    // invalidates from here on belongs to the next WM_PAINT and is not lost.
    Region area = w->update;
    bool erase = w->erase_pending;
    w->update.clear();
    w->erase_pending = false;
    w->internal_paint = false;
    w->began_paint = true;
    w->painting = true;
    std::memset(ps, 0, sizeof *ps);
    ps->rcPaint = area.bounds();
    // The DC is clipped to the area just taken. If that is empty, as in a paint without an update,
    // the DC's visible region is empty too.
    ps->hdc = acquire_dc(w, false, &area, 0);
    ps->fErase = FALSE;
    if (erase)
        ps->fErase = send(w, WM_ERASEBKGND, static_cast<WPARAM>(ps->hdc.value), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) release_dc(ps->hdc);
    // The window may have gone while it painted; its DC is released all the same.
    if (Window* w = find_window(hwnd)) w->painting = false;
    show_caret_after_paint(hwnd);
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    if (hwnd) {
        // A second lock is refused while the first window still exists, even for the same window.
        if (find_window(g_locked) || !checked_window(hwnd)) return FALSE;
        g_locked = hwnd;
        return TRUE;
    }
    Window* was = find_window(g_locked);
    g_locked = HWND();
    // Drawing under the lock had an empty visible region and left no pixels, so everything is
    // painted again now that the handle is cleared.
    if (was) invalidate(was, nullptr, true, true, true);
    return TRUE;
}

BOOL PaintDesktop(HDC dc) {
    RECT box;
    GetClipBox(dc, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BACKGROUND));
    return TRUE;
}
