// SetWindowPos and the messages around it.
#include "window_pos.h"

#include <algorithm>

#include "activation.h"
#include "geometry.h"
#include "messaging.h"
#include "painting.h"
#include "remote_windows.h"
#include "screen_metrics.h"
#include "surfaces.h"
#include "thread_state.h"
#include "win/errors.h"
#include "win/paint.h"
#include "window_table.h"
#include "window_tree.h"

namespace zw::win {

// Carries out changes of position, size, stacking and visibility and sends the messages that go
// with them. show_window and set_min_max_hidden turn a request into style bits, a target rectangle
// and SWP flags, then pass these to set_window_pos. That function asks the window through
// WM_WINDOWPOSCHANGING, recomputes the client area, restacks, updates visibility, drawing and
// activation, and reports the outcome with WM_WINDOWPOSCHANGED. Handlers run in between and may
// destroy the window, so its handle is looked up again after such steps.
MINMAXINFO min_max_info(Window* w) {
    int border = border_width(w->style, w->ex_style);
    RECT area = (w->parent && w->parent != desktop()) ? client_area(w->parent) : screen_rect();
    MINMAXINFO mmi{};
    // A maximised window overhangs the area by its border on each side. For a 1024 by 768 area and
    // a border of 4, it is 1032 by 776 at (-4,-4), which puts the border out of view.
    mmi.ptMaxSize = {area.right + 2 * border, area.bottom + 2 * border};
    mmi.ptMaxPosition = {-border, -border};
    mmi.ptMinTrackSize = {system_metric(SM_CXMINTRACK), system_metric(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {system_metric(SM_CXMAXTRACK), system_metric(SM_CYMAXTRACK)};
    // The handler may overwrite these defaults, and it may destroy the window, so callers that go
    // on using the window need to check.
    send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

// Must run while w->rect and w->client still hold the old values, because the valid_rects form
// passes them to the handler beside the new window rectangle.
void calc_client(Window* w, const RECT& window_rect, bool valid_rects) {
    RECT client = window_rect;
    if (!valid_rects) {
        send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    } else {
        WINDOWPOS pos{w->handle,
                      HWND(),
                      window_rect.left,
                      window_rect.top,
                      window_rect.right - window_rect.left,
                      window_rect.bottom - window_rect.top,
                      0};
        NCCALCSIZE_PARAMS params{{window_rect, w->rect, w->client}, &pos};
        // On entry rgrc holds the new window, old window and old client rectangles; the handler
        // leaves the new client rectangle in rgrc[0].
        send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        client = params.rgrc[0];
    }
    // The client area stays inside the window.
    client.left = std::clamp(client.left, window_rect.left, window_rect.right);
    client.top = std::clamp(client.top, window_rect.top, window_rect.bottom);
    // Clamping against the already clamped left edge rules out a negative width. In a window from
    // 0 to 100, an answer of left 120 and right 90 becomes 100 and 100, an empty area. std::clamp
    // needs ordered bounds, so window_rect itself must not be inverted.
    client.right = std::clamp(client.right, client.left, window_rect.right);
    client.bottom = std::clamp(client.bottom, client.top, window_rect.bottom);
    w->client = client;
}

void send_size_and_move(Window* w) {
    WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                             : SIZE_RESTORED;
    // Set before the messages go out, so code reached from their handlers already sees it.
    w->size_move_sent = true;
    HWND hwnd = w->handle;
    send(w, WM_SIZE, kind,
         MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    if (!find_window(hwnd)) return;
    // WM_MOVE carries the client area's corner, not the window's.
    send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
}

namespace {

// Restacks `w` for SetWindowPos's insert-after argument.
bool restack(Window* w, HWND insert_after) {
    Window* parent = w->parent;
    if (!parent) return false;
    // The old order is kept for the comparison at the end, which tells the caller whether anything
    // really changed place.
    std::vector<Window*> before = parent->children;
    if (insert_after == HWND_TOPMOST) {
        // Being topmost applies to top-level windows; for a child the request just means the top
        // of its siblings.
        if (parent == desktop()) w->ex_style |= WS_EX_TOPMOST;
        link_window(w, parent, ZPlace::Top);
    } else if (insert_after == HWND_NOTOPMOST) {
        if (parent == desktop()) w->ex_style &= ~WS_EX_TOPMOST;
        link_window(w, parent, ZPlace::Top);
    } else if (insert_after == HWND_TOP) {
        link_window(w, parent, ZPlace::Top);
    } else if (insert_after == HWND_BOTTOM) {
        if (parent == desktop()) w->ex_style &= ~WS_EX_TOPMOST;
        link_window(w, parent, ZPlace::Bottom);
    } else {
        Window* after = find_window(insert_after);
        // The reference window has to be a different sibling under the same parent, otherwise the
        // order stays as it is.
        if (!after || after == w || after->parent != parent) return false;
        link_window(w, parent, ZPlace::After, after);
    }
    // Windows owned by a top-level window come up with it, and the windows
    // they own in turn.
    if (parent == desktop() && (insert_after == HWND_TOP || insert_after == HWND_TOPMOST))
        raise_owned_windows(w);
    return before != parent->children;
}

} // namespace

bool set_window_pos(Window* w, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    if (!w || w == desktop()) return false;
    // The hold lasts until the function returns, and the copied handle lets find_window tell after
    // each message whether the window still exists.
    auto keep = hold(w);
    HWND hwnd = w->handle;
    bool visible = w->visible_flag();
    // Showing a visible window or hiding a hidden one is dropped here, so no event, repaint or
    // focus change follows from it.
    if ((flags & SWP_SHOWWINDOW) && visible) flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !visible) flags &= ~SWP_HIDEWINDOW;
    if (w->is_child()) flags |= SWP_NOACTIVATE;

    WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
    // Unused fields are filled with the current geometry, so the WM_WINDOWPOSCHANGING handler sees
    // real values whatever the caller passed.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!find_window(hwnd)) return false;
    }
    // The handler may have edited pos, so flags, position and size are taken from it from here on.
    flags = pos.flags;
    RECT old_rect = w->rect;
    RECT new_rect = old_rect;
    if (!(flags & SWP_NOMOVE))
        new_rect = rect_offset(new_rect, pos.x - old_rect.left, pos.y - old_rect.top);
    if (!(flags & SWP_NOSIZE)) {
        // The size is applied after the move and measured from the new corner. Moving
        // (10,10,110,60) to (30,20) with size 200 by 50 gives (30,20,130,70), then (30,20,230,70).
        // Negative sizes count as 0.
        new_rect.right = new_rect.left + std::max(pos.cx, 0);
        new_rect.bottom = new_rect.top + std::max(pos.cy, 0);
    }
    bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
    bool sized = (new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
                 (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top);
    // Requests that changed nothing are marked as such, so WM_WINDOWPOSCHANGED reports what
    // happened rather than what was asked.
    if (!moved) flags |= SWP_NOMOVE;
    if (!sized) flags |= SWP_NOSIZE;

    // SWP_FRAMECHANGED forces a new client area even when the window rectangle stays the same.
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        calc_client(w, new_rect, true);
        if (!find_window(hwnd)) return false;
        RECT new_client = w->client;
        w->rect = new_rect;
        w->client = new_client;
        if (!w->message_only) window_geometry_changed(w);
    }
    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) restacked = restack(w, insert_after);
    if (!restacked) flags |= SWP_NOZORDER;

    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
        notify_top_level((flags & SWP_SHOWWINDOW) ? zw::TopLevelEvent::Kind::Shown
                                                  : zw::TopLevelEvent::Kind::Hidden,
                         hwnd);

    // What has to be drawn again.
    bool now_visible = w->visible_flag();
    if (!(flags & SWP_NOREDRAW) && w->parent && !w->message_only) {
        bool shown_or_hidden = (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
        // The old rectangle is uncovered if the window was visible there and moved, resized or
        // went away. A child uncovers its parent, a top-level window the screen.
        if ((visible && (moved || sized)) || (flags & SWP_HIDEWINDOW) ||
            (restacked && now_visible)) {
            if (w->is_child())
                expose(w->parent, old_rect);
            else
                expose_screen(old_rect);
        }
        if (now_visible &&
            (moved || sized || shown_or_hidden || restacked || (flags & SWP_FRAMECHANGED))) {
            // A top-level window that merely moved keeps the content of its own surface. A child
            // draws on the top-level window's surface, so it is painted again at its new place.
            bool whole = sized || shown_or_hidden || w->is_child() || (flags & SWP_FRAMECHANGED);
            if (whole) invalidate(w, nullptr, true, true, true);
            if (w->is_child() || restacked) expose_above(w);
        }
    } else if (flags & SWP_FRAMECHANGED) {
        // No repaint is requested on this path, so the frame change is noted for later.
        w->frame_pending = true;
    }

    ThreadState& t = this_thread();
    if (flags & SWP_HIDEWINDOW) {
        if (find_window(t.active) == w) activate_next(w);
        // Focus is read after activate_next, which may have moved it. If it is still in the hidden
        // child or below it, it goes to the parent, or to no window if the parent is the desktop.
        Window* focus = find_window(t.focus);
        if (focus && (focus == w || is_descendant(w, focus))) {
            if (w->is_child()) set_focus(w->parent && w->parent != desktop() ? w->parent : nullptr);
        }
    } else if (!(flags & SWP_NOACTIVATE) && now_visible && !w->is_child() && !w->message_only) {
        // This also applies to a plain move or resize: without SWP_NOACTIVATE, a visible top-level
        // window is activated unless it already is.
        if (find_window(t.active) != w) activate(w, WA_ACTIVE);
    }
    if (!find_window(hwnd)) return false;
    if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOREDRAW) && !(flags & SWP_DEFERERASE))
        erase_now(w, false);
    if (!find_window(hwnd)) return false;

    // Read again from the window, since handlers called above may have moved it once more.
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
    pos.flags = flags;
    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return true;
}

void set_min_max_hidden(Window* w, bool maximize) {
    // Saved just when leaving the normal state; otherwise a maximised or minimised rectangle would
    // replace the one to restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal_rect = w->rect;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->style |= maximize ? WS_MAXIMIZE : WS_MINIMIZE;
    RECT r;
    if (maximize) {
        MINMAXINFO mmi = min_max_info(w);
        r = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
             mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    } else {
        r = minimized_rect(w);
    }
    // Neither a show nor a hide flag is passed, so the window changes state without changing
    // visibility. SWP_FRAMECHANGED has the client area computed for the new style.
    set_window_pos(w, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

RECT minimized_rect(Window* w) {
    // The pair (-1,-1) means that no position was set. One differing coordinate is enough, so
    // (-1,40) is used as given.
    if (w->min_pos.x != -1 || w->min_pos.y != -1)
        return {w->min_pos.x, w->min_pos.y, w->min_pos.x + system_metric(SM_CXMINIMIZED),
                w->min_pos.y + system_metric(SM_CYMINIMIZED)};
    if (!w->is_child()) {
        // Minimised top-level windows leave the screen (there is no task bar).
        return {-32000, -32000, -32000 + system_metric(SM_CXMINIMIZED),
                -32000 + system_metric(SM_CYMINIMIZED)};
    }
    // A minimised child sits at the bottom left of its parent's client area: with a height of 300
    // and a minimised height of 30, it spans 270 to 300.
    RECT area = client_area(w->parent);
    return {0, area.bottom - system_metric(SM_CYMINIMIZED), system_metric(SM_CXMINIMIZED),
            area.bottom};
}

namespace {

// Owned popups go away while their owner is minimised, and come back.
void follow_owner(Window* owner, bool minimised) {
    for (Window* o : owned_windows(owner)) {
        HWND h = o->handle;
        if (minimised && o->visible_flag()) {
            send(o, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
            if (!find_window(h)) continue;
            set_window_pos(o, HWND(), 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               SWP_NOACTIVATE);
            // Marks popups hidden by this function, so those that were already hidden stay hidden
            // when the owner comes back.
            if (find_window(h)) o->hidden_with_owner = true;
        } else if (!minimised && o->hidden_with_owner) {
            o->hidden_with_owner = false;
            send(o, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
            if (!find_window(h)) continue;
            set_window_pos(o, HWND(), 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               SWP_NOACTIVATE);
        }
    }
}

} // namespace

// Returns the earlier visibility, also when the window is destroyed on the way; an unknown command
// gives false.
bool show_window(Window* w, int cmd, bool announce) {
    if (!w || w == desktop()) return false;
    auto keep = hold(w);
    HWND hwnd = w->handle;
    bool was_visible = w->visible_flag();
    bool show = cmd != SW_HIDE;
    UINT flags = SWP_NOZORDER;
    RECT target = w->rect;
    bool place = false;
    DWORD minmax = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    DWORD new_minmax = minmax;
    bool activate_it = false;

    switch (cmd) {
    case SW_HIDE:
        if (!was_visible) return false;
        flags |= SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
    case SW_SHOWMINIMIZED:
        new_minmax = WS_MINIMIZE;
        // Among the minimising commands, just this one keeps the window active.
        activate_it = cmd == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        new_minmax = WS_MAXIMIZE;
        activate_it = true;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // A minimised window goes back to maximised if it was so before; a maximised one goes to
        // normal.
        if (minmax & WS_MINIMIZE)
            new_minmax = w->restore_maximized ? WS_MAXIMIZE : 0;
        else
            new_minmax = 0;
        activate_it = true;
        break;
    case SW_SHOWNOACTIVATE:
        // Unlike SW_RESTORE, this leaves a maximised window maximised.
        if (minmax & WS_MINIMIZE) new_minmax = w->restore_maximized ? WS_MAXIMIZE : 0;
        break;
    case SW_SHOW:
        activate_it = true;
        flags |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNA:
        flags |= SWP_NOSIZE | SWP_NOMOVE;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }

    if (cmd != SW_HIDE && cmd != SW_SHOW && cmd != SW_SHOWNA) {
        if (new_minmax != minmax) {
            if (!minmax) w->normal_rect = w->rect;
            // Minimising a maximised window sets the flag, so the first SW_RESTORE maximises it
            // again and clears the flag. A second one returns it to normal_rect, which was saved
            // before it was first maximised.
            if (minmax & WS_MAXIMIZE && new_minmax & WS_MINIMIZE)
                w->restore_maximized = true;
            else if (new_minmax != WS_MINIMIZE)
                w->restore_maximized = false;
            // The style changes before the target is worked out, because min_max_info derives the
            // border from it.
            w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | new_minmax;
            if (new_minmax & WS_MAXIMIZE) {
                MINMAXINFO mmi = min_max_info(w);
                if (!find_window(hwnd)) return was_visible;
                target = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                          mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                          mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
            } else if (new_minmax & WS_MINIMIZE) {
                target = minimized_rect(w);
            } else {
                target = w->normal_rect;
            }
            place = true;
            flags |= SWP_FRAMECHANGED;
        } else {
            flags |= SWP_NOSIZE | SWP_NOMOVE;
        }
    }

    if (show != was_visible && announce) {
        send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!find_window(hwnd)) return was_visible;
    }
    if (show) flags |= SWP_SHOWWINDOW;
    // Children are not activated, so for them, as for the non-activating commands, the stacking
    // order stays too.
    if (!activate_it || w->is_child())
        flags |= SWP_NOACTIVATE;
    else
        flags &= ~SWP_NOZORDER; // activation brings the window to the top
    if (!place) flags |= SWP_NOSIZE | SWP_NOMOVE;
    // HWND_TOP takes effect when SWP_NOZORDER was cleared above, and the target when place left
    // moving and sizing allowed.
    set_window_pos(w, HWND_TOP, target.left, target.top, target.right - target.left,
                   target.bottom - target.top, flags);
    if (!find_window(hwnd)) return was_visible;
    // Popups follow just when the minimised state really changed, not on each show or hide of the
    // owner.
    if (!w->is_child() && (new_minmax & WS_MINIMIZE) != (minmax & WS_MINIMIZE))
        follow_owner(w, (new_minmax & WS_MINIMIZE) != 0);
    if (!find_window(hwnd)) return was_visible;
    // Minimising the active window hands the activation on.
    if ((new_minmax & WS_MINIMIZE) && !activate_it && find_window(this_thread().active) == w)
        activate_next(w);
    return was_visible;
}

} // namespace zw::win
