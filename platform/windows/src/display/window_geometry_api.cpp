// Rectangles, points, placement and the deferred positioning calls.
#include <algorithm>
#include <memory>

#include "geometry.h"
#include "remote_windows.h"
#include "screen_metrics.h"
#include "surfaces.h"
#include "win/errors.h"
#include "win/time.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"
#include "zw/handle_table.h"

using namespace zw::win;

namespace {

// Serves the Win32 calls that read, convert and change window rectangles, points, placement and
// layered attributes. A handle is resolved to a Window first, and position or visibility changes
// end in set_window_pos or show_window, which send the messages. ShowWindow, SetWindowPos,
// GetWindowRect and GetClientRect first ask is_remote and forward the call for a remote handle.
// Deferred moves live in a handle table: a batch is begun, filled, then taken out and applied in
// the order it was filled.
struct DeferredMoves {
    std::vector<WINDOWPOS> moves;
};

// Created on first use and never deleted, so the table does not depend on the order of static
// construction or destruction.
zw::HandleTable<DeferredMoves>& deferred() {
    static auto* t = new zw::HandleTable<DeferredMoves>(zw::HandleKind::DeferPos);
    return *t;
}

// Looks at direct children alone, in list order, so the first match wins among overlapping
// siblings. A point outside the parent's client area gives null, and one that hits no accepted
// child gives the parent itself.
Window* pick_child(Window* parent, POINT client_pt, UINT flags) {
    if (!rect_contains(client_area(parent), client_pt)) return nullptr;
    for (Window* c : parent->children) {
        if (!rect_contains(c->rect, client_pt)) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !c->visible_flag()) continue;
        if ((flags & CWP_SKIPDISABLED) && !c->enabled()) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
        return c;
    }
    return parent;
}

// The deepest visible window under a screen point, by geometry alone.
Window* deepest_at(const std::vector<Window*>& list, POINT pt) {
    for (Window* w : list) {
        if (!w->visible_flag() || w->destroying) continue;
        if (!rect_contains(window_rect_on_screen(w), pt)) continue;
        // A disabled child is passed over and the search goes on with its later siblings, then
        // falls back to the parent. A disabled top-level window still matches.
        if (w->is_child() && !w->enabled()) continue;
        if (rect_contains(client_rect_on_screen(w), pt))
            if (Window* c = deepest_at(w->children, pt)) return c;
        // Reached when the point lies on the frame or no child took it, so the window itself is
        // the answer.
        return w;
    }
    return nullptr;
}

} // namespace

// The result tells whether the window was visible before the call, not whether the call worked:
// showing a hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int cmd) {
    if (is_remote(hwnd))
        return remote_value(hwnd, zw::WindowCall::ShowWindow, {cmd}) ? TRUE : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    return show_window(w, cmd) ? TRUE : FALSE;
}

BOOL ShowWindowAsync(HWND hwnd, int cmd) {
    return ShowWindow(hwnd, cmd);
}

BOOL ShowOwnedPopups(HWND owner, BOOL show) {
    Window* o = checked_window(owner);
    if (!o) return FALSE;
    // Iterates over a copy, because the messages and position changes below can alter the
    // desktop's own list during the loop.
    for (Window* c : std::vector<Window*>(desktop()->children)) {
        if (c->owner != o || !(c->style & WS_POPUP)) continue;
        if (!show && c->visible_flag()) {
            // The last argument tells the handler that the owner is the cause; show_window sends 0
            // there for a direct request.
            SendMessage(c->handle, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
            set_window_pos(c, HWND(), 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               SWP_NOACTIVATE);
        } else if (show && !c->visible_flag()) {
            SendMessage(c->handle, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
            set_window_pos(c, HWND(), 0, 0, 0, 0,
                           SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                               SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    // The arguments travel as 64-bit integers in a fixed order: insert-after, x, y, cx, cy, flags.
    // The answering side has to read them in the same order.
    if (is_remote(hwnd))
        return remote_value(hwnd, zw::WindowCall::SetWindowPos,
                            {static_cast<std::int64_t>(insert_after.value), x, y, cx, cy,
                             static_cast<std::int64_t>(flags)})
                   ? TRUE
                   : FALSE;
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    return set_window_pos(w, insert_after, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The empty insert-after handle has no effect because SWP_NOZORDER is set.
    return SetWindowPos(hwnd, HWND(), x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

HDWP BeginDeferWindowPos(int count) {
    // The count is merely checked for being negative; the list grows as moves are added.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HDWP();
    }
    return HDWP(deferred().insert(std::make_unique<DeferredMoves>()));
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                    UINT flags) {
    DeferredMoves* d = deferred().find(dwp.value);
    // One bad window handle discards the whole batch, including moves already added, and the
    // caller gets an empty handle back.
    if (!d || !checked_window(hwnd)) {
        if (d) deferred().erase(dwp.value);
        return HDWP();
    }
    d->moves.push_back(WINDOWPOS{hwnd, insert_after, x, y, cx, cy, flags});
    return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
    // The batch leaves the table before any move runs, so message handlers can no longer add to
    // the list being walked.
    auto d = deferred().erase(dwp.value);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Each window is looked up again, since messages from an earlier move may have destroyed it.
    // Missing windows are skipped and the call still returns TRUE.
    for (const WINDOWPOS& p : d->moves)
        if (Window* w = find_window(p.hwnd))
            set_window_pos(w, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

BOOL CloseWindow(HWND hwnd) {
    // ShowWindow returns FALSE for a window that was hidden, so IsWindow supplies the TRUE as long
    // as the window exists.
    return ShowWindow(hwnd, SW_MINIMIZE) || IsWindow(hwnd);
}
BOOL OpenIcon(HWND hwnd) {
    return ShowWindow(hwnd, SW_SHOWNORMAL) || IsWindow(hwnd);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    if (is_remote(hwnd)) {
        auto r = remote_call(hwnd, zw::WindowCall::GetWindowRect);
        if (!r || !r->value || !rect) return FALSE;
        *rect = r->rect;
        return TRUE;
    }
    Window* w = checked_window(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w == desktop() ? screen_rect() : window_rect_on_screen(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (is_remote(hwnd)) {
        auto r = remote_call(hwnd, zw::WindowCall::GetClientRect);
        if (!r || !r->value || !rect) return FALSE;
        *rect = r->rect;
        return TRUE;
    }
    Window* w = checked_window(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w == desktop() ? screen_rect() : client_area(w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = checked_window(hwnd);
    if (!w || !point) return FALSE;
    // The desktop's client origin is the screen's origin, so its points pass through unchanged.
    POINT o = w == desktop() ? POINT{0, 0} : client_origin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = checked_window(hwnd);
    if (!w || !point) return FALSE;
    POINT o = w == desktop() ? POINT{0, 0} : client_origin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    // An empty handle stands for the desktop, which means screen coordinates on that side.
    Window* f = from ? checked_window(from) : desktop();
    Window* t = to ? checked_window(to) : desktop();
    if (!f || !t) return 0;
    POINT a = f == desktop() ? POINT{0, 0} : client_origin(f);
    POINT b = t == desktop() ? POINT{0, 0} : client_origin(t);
    // With client origins (100,50) for the source and (30,20) for the target, the offset is
    // (70,30) and the point (5,5) becomes (75,35).
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Zero is also a valid result when both origins coincide, so the last error is cleared to let
    // callers tell that from a failure.
    SetLastError(0);
    // The horizontal offset goes in the low word and the vertical one in the high word, each cut
    // to 16 bits.
    return MAKELONG(static_cast<SHORT>(dx), static_cast<SHORT>(dy));
}

HWND WindowFromPoint(POINT point) {
    // Geometry only: a window that answers HTTRANSPARENT is still found here
    // (tooltips rely on it), although its mouse input goes beneath.
    Window* w = deepest_at(desktop()->children, point);
    return w ? w->handle : HWND();
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    Window* p = checked_window(parent);
    if (!p) return HWND();
    Window* c = pick_child(p, point, flags);
    return c ? c->handle : HWND();
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    // CWP_ALL sets no skip flag, so hidden, disabled and transparent children can be found too.
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = checked_window(hwnd);
    if (!w || !placement) return FALSE;
    bool normal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = w->restore_maximized ? WPF_RESTORETOMAXIMIZED : 0;
    // The minimised bit is tested before the maximised one, so it wins if both are set.
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = w->min_pos;
    placement->ptMaxPosition = w->max_pos;
    // While minimised or maximised, w->rect is not the normal rectangle, so the one saved on
    // leaving the normal state is reported.
    placement->rcNormalPosition = normal ? w->rect : w->normal_rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = checked_window(hwnd);
    if (!w || !placement) return FALSE;
    // The minimised position needs its flag to be taken over, while the maximised position is
    // stored on each call.
    if (placement->flags & WPF_SETMINPOSITION) w->min_pos = placement->ptMinPosition;
    w->max_pos = placement->ptMaxPosition;
    w->restore_maximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    const RECT& r = placement->rcNormalPosition;
    bool normal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    // A window in its normal state moves at once. Otherwise the rectangle is just stored below and
    // used when the window is restored.
    if (normal) {
        set_window_pos(w, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (!find_window(hwnd)) return FALSE;
    }
    w->normal_rect = r;
    UINT cmd = placement->showCmd;
    if (cmd == SW_HIDE) {
        show_window(w, SW_HIDE);
    } else if (normal && (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOW ||
                          cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE)) {
        // The window is already in its normal state and place, so showing and perhaps activating
        // it is all that remains.
        show_window(w, cmd == SW_SHOWNORMAL || cmd == SW_RESTORE ? SW_SHOW : static_cast<int>(cmd));
    } else {
        show_window(w, static_cast<int>(cmd));
    }
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
    if (!rect) return FALSE;
    // A window that is neither popup nor child is an overlapped one and has a caption even if the
    // style lacks the bit.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;
    // The edges come from the styles alone; the window procedure is not asked, as no window is
    // involved.
    FrameEdges e = nonclient_edges(style, ex_style, menu != 0);
    rect->left -= e.left;
    rect->top -= e.top;
    rect->right += e.right;
    rect->bottom += e.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    if (!(w->ex_style & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Until this is set, GetLayeredWindowAttributes returns FALSE.
    w->layered_set = true;
    w->layered_key = key;
    w->layered_alpha = alpha;
    w->layered_flags = flags;
    mark_screen_dirty();
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    Window* w = checked_window(hwnd);
    if (!w || !w->layered_set) return FALSE;
    if (key) *key = w->layered_key;
    if (alpha) *alpha = w->layered_alpha;
    if (flags) *flags = w->layered_flags;
    return TRUE;
}

BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags) {
    Window* w = checked_window(hwnd);
    if (!w) return FALSE;
    bool hide = (flags & AW_HIDE) != 0;
    if (hide != w->visible_flag()) return FALSE; // already in the asked state
    // The animation itself is not drawn: the window changes state once the
    // stated time has passed.
    Sleep(time_ms);
    // The window may have been destroyed during the wait, so the old pointer is not used before
    // this check.
    if (!find_window(hwnd)) return FALSE;
    show_window(w, hide ? SW_HIDE : ((flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA));
    return TRUE;
}

BOOL FlashWindow(HWND hwnd, BOOL) {
    return IsWindow(hwnd);
}
