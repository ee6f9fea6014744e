// DefWindowProc: the default answer to every message, each family in a
// small named handler.
#include "def_window_proc.h"

#include <algorithm>

#include "activation.h"
#include "class_registry.h"
#include "geometry.h"
#include "messaging.h"
#include "nc_frame.h"
#include "painting.h"
#include "remote_windows.h"
#include "screen_metrics.h"
#include "surfaces.h"
#include "text_buffer.h"
#include "thread_state.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

namespace {

// A name whose high word is zero is a resource number and not a pointer, so reading it as a string
// would fault; such a window starts without this text. TRUE lets the creation go on.
LRESULT on_nc_create(Window* w, LPARAM lParam) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
    return TRUE;
}

// The size counts the terminator, as WM_GETTEXT defines it. A null buffer or a zero size copies
// nothing and answers 0.
LRESULT on_get_text(Window* w, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    return static_cast<LRESULT>(copy_to_buffer(w->text, out, size));
}

LRESULT on_set_text(Window* w, LPARAM text) {
    auto* s = reinterpret_cast<const char*>(text);
    // A null pointer clears the text, since a std::string can't be assigned from null.
    w->text = s ? s : "";
    if (has_caption(w->style)) redraw_frame(w);
    notify_top_level(zw::TopLevelEvent::Kind::TextChanged, w->handle);
    return TRUE;
}

// The answer 0 tells the sender that the background is still unpainted, which happens when the
// class has no brush. Otherwise the clip box limits the fill to the part being drawn.
LRESULT on_erase_background(Window* w, WPARAM wParam) {
    HBRUSH brush = w->cls ? w->cls->background : HBRUSH();
    if (!brush) return 0;
    HDC dc = HDC(static_cast<std::uint32_t>(wParam));
    RECT box;
    GetClipBox(dc, &box);
    FillRect(dc, &box, brush);
    return 1;
}

// BeginPaint validates the update region, and that is the whole purpose here. Without the pair the
// region would stay invalid and WM_PAINT would keep coming back.
LRESULT on_paint(Window* w) {
    PAINTSTRUCT ps;
    if (BeginPaint(w->handle, &ps)) EndPaint(w->handle, &ps);
    return 0;
}

LRESULT on_window_pos_changing(Window* w, LPARAM lParam) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // A window counts as sizable with a thick frame, or when it is neither a popup nor a child,
    // that is, an overlapped window. Minimized and maximized windows skip the limits, as their
    // size does not come from tracking.
    bool sizable = (w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD));
    if (pos && !(pos->flags & SWP_NOSIZE) && sizable && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        // std::clamp needs its lower bound to be no greater than the upper one, so the upper bound
        // is raised to the minimum where needed. With a minimum of 120 and a maximum of 100, the
        // width becomes 120.
        MINMAXINFO mmi = min_max_info(w);
        pos->cx = std::clamp<int>(pos->cx, mmi.ptMinTrackSize.x,
                                  std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        pos->cy = std::clamp<int>(pos->cy, mmi.ptMinTrackSize.y,
                                  std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    }
    return 0;
}

LRESULT on_window_pos_changed(Window* w, LPARAM lParam) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos) return 0;
    // The flag is read before it is set below, so the first change sends both WM_SIZE and WM_MOVE
    // even if the flags say that nothing was resized or moved.
    bool first = !w->size_move_sent;
    WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                             : SIZE_RESTORED;
    HWND hwnd = w->handle;
    // A frame change can alter the client area while the outer size stays the same, so it also
    // leads to WM_SIZE.
    if (first || !(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
        w->size_move_sent = true;
        send(w, WM_SIZE, kind,
             MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    }
    // The WM_SIZE handler may destroy the window. The handle was copied beforehand so that this
    // lookup needs nothing from the object, which must not be touched again if the lookup fails.
    if (!find_window(hwnd)) return 0;
    if (first || !(pos->flags & SWP_NOMOVE))
        send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    return 0;
}

LRESULT on_activate(Window* w, WPARAM wParam) {
    // A nonzero high word means the window is minimized, and then it gets no focus although it is
    // being activated.
    if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) set_focus(w);
    return 0;
}

LRESULT on_mouse_activate(Window* w, WPARAM wParam, LPARAM lParam) {
    // The parent is asked first and a nonzero answer from it wins. A parent that also ends up here
    // asks its own parent, so the question climbs the chain of child windows.
    if (w->is_child() && w->parent) {
        LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
    }
    return MA_ACTIVATE;
}

LRESULT to_parent_or(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT otherwise) {
    // Sending stops below the desktop, so a message that no window handled ends with the fallback
    // value given by the caller.
    if (w->is_child() && w->parent && w->parent != desktop())
        return send(w->parent, message, wParam, lParam);
    return otherwise;
}

LRESULT on_ctl_color(UINT message, WPARAM wParam) {
    HDC dc = HDC(static_cast<std::uint32_t>(wParam));
    int back = COLOR_3DFACE;
    // Edit fields and list boxes use the window colour, scroll bars their own, and the remaining
    // kinds keep the 3D face colour. The text background and the returned brush share one index,
    // so letters blend into the filled area.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
    if (message == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(back));
    return static_cast<LRESULT>(GetSysColorBrush(back).value);
}

LRESULT on_set_redraw(Window* w, WPARAM on) {
    // As on the target system, redraw off clears WS_VISIBLE (without
    // hiding) and redraw on sets it again; the caller repaints.
    if (on) {
        w->redraw_off = false;
        w->style |= WS_VISIBLE;
    } else {
        w->redraw_off = true;
        w->style &= ~WS_VISIBLE;
    }
    return 0;
}

LRESULT on_print(Window* w, WPARAM wParam, LPARAM flags) {
    HDC dc = HDC(static_cast<std::uint32_t>(wParam));
    // With PRF_CHECKVISIBLE a hidden window draws nothing, not even its frame.
    if ((flags & PRF_CHECKVISIBLE) && !really_visible(w)) return 0;
    RECT client = client_in_window(w);
    if (flags & PRF_NONCLIENT) draw_frame(w, dc, w->nc_active);
    // The client part draws with its origin at the client corner, clipped to it.
    int saved = SaveDC(dc);
    // The clip rectangle below is given in logical coordinates, so the origin has to move first;
    // 0, 0 is then the client corner.
    OffsetViewportOrgEx(dc, client.left, client.top, nullptr);
    IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
    if (flags & PRF_ERASEBKGND) send(w, WM_ERASEBKGND, wParam, 0);
    if (flags & PRF_CLIENT) send(w, WM_PRINTCLIENT, wParam, flags);
    if (flags & PRF_CHILDREN) {
        // Children are drawn from the end of the list to its start, so the first one is drawn last
        // and ends up on top where siblings overlap.
        std::vector<Window*> kids(w->children.rbegin(), w->children.rend());
        for (Window* c : kids) {
            if (!c->visible_flag()) continue;
            // The inner save keeps one child's origin and clip from leaking into the next. The
            // child's position is added to the client origin set above, so its rectangle counts
            // from the parent's client corner.
            int inner = SaveDC(dc);
            OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, nullptr);
            IntersectClipRect(dc, 0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top);
            // The flags are passed on with the frame added, so PRF_CHILDREN reaches grandchildren
            // through the same handler.
            send(c, WM_PRINT, wParam, flags | PRF_NONCLIENT);
            RestoreDC(dc, inner);
        }
    }
    RestoreDC(dc, saved);
    return 0;
}

LRESULT on_nc_activate(Window* w, WPARAM active) {
    // The state is stored before the redraw, and on_print reads it later to draw the frame in the
    // same state.
    w->nc_active = active != 0;
    redraw_frame(w);
    return TRUE;
}

} // namespace

// The rectangle comes in as the window's outer box and is shrunk in place to the client box. A
// minimized window gets an empty client area at its top left corner.
void default_nc_calc_size(Window* w, RECT* rect) {
    if (!rect) return;
    if (w->style & WS_MINIMIZE) {
        rect->right = rect->left;
        rect->bottom = rect->top;
        return;
    }
    // A menu adds to the top edge only for windows that are not children, because a child's menu
    // argument is a control identifier in the Windows API.
    FrameEdges e = nonclient_edges(w->style, w->ex_style, w->menu && !w->is_child());
    rect->left += e.left;
    rect->top += e.top;
    rect->right -= e.right;
    rect->bottom -= e.bottom;
    // A window smaller than its edges gets an empty client area, not an inverted one. With left 0,
    // right 5 and edges of 4, left is 4 and right is 1, so right becomes 4.
    if (rect->right < rect->left) rect->right = rect->left;
    if (rect->bottom < rect->top) rect->bottom = rect->top;
}

} // namespace zw::win

using namespace zw::win;

// An unknown handle and an unlisted message both answer 0. The procedure holds no state of its
// own: handlers work on the Window, and several send further messages that may come back here.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE:
        return on_nc_create(w, lParam);
    case WM_NCCALCSIZE: {
        // With wParam set, lParam points to a larger structure whose first rectangle is the
        // proposed window box; otherwise it points to that rectangle directly.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                         : reinterpret_cast<RECT*>(lParam);
        default_nc_calc_size(w, r);
        return 0;
    }
    case WM_NCHITTEST:
        // The coordinate macros keep the sign, so a point left of or above the screen origin
        // survives: the word 0xFFF6 is read as -10.
        return default_nc_hit_test(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        paint_frame(w);
        return 0;
    case WM_NCACTIVATE:
        return on_nc_activate(w, wParam);
    case WM_ACTIVATE:
        return on_activate(w, wParam);
    case WM_MOUSEACTIVATE:
        return on_mouse_activate(w, wParam, lParam);
    case WM_SETCURSOR:
        // The hit code goes through SHORT because some codes are negative: 0xFFFE must arrive as
        // HTERROR, -2, and not as 65534.
        return default_set_cursor(w, HWND(static_cast<std::uint32_t>(wParam)),
                                  static_cast<SHORT>(LOWORD(lParam)), HIWORD(lParam));
    case WM_ERASEBKGND:
        return on_erase_background(w, wParam);
    case WM_ICONERASEBKGND:
        return on_erase_background(w, wParam);
    case WM_PAINT:
        return on_paint(w);
    case WM_PRINT:
        return on_print(w, wParam, lParam);
    case WM_SETTEXT:
        return on_set_text(w, lParam);
    case WM_GETTEXT:
        return on_get_text(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        // The window may be gone after this call, so nothing here may use w afterwards.
        DestroyWindow(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGING:
        return on_window_pos_changing(w, lParam);
    case WM_WINDOWPOSCHANGED:
        return on_window_pos_changed(w, lParam);
    case WM_SYSCOMMAND:
        return default_sys_command(w, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
        return default_nc_button(w, message, wParam, lParam);
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen coordinates, hence the
        // conversion before packing.
        ClientToScreen(hwnd, &p);
        send(w, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        return to_parent_or(w, message, wParam, lParam, 0);
    case WM_HELP:
        return to_parent_or(w, message, wParam, lParam, 0);
    case WM_MOUSEWHEEL:
        return to_parent_or(w, message, wParam, lParam, 0);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return default_key(w, message, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return on_ctl_color(message, wParam);
    case WM_SETREDRAW:
        return on_set_redraw(w, wParam);
    case WM_SETICON: {
        // The previous icon is handed back and not destroyed, so the sender decides what becomes
        // of it.
        HICON old = wParam ? w->icon_big : w->icon_small;
        (wParam ? w->icon_big : w->icon_small) = HICON(static_cast<std::uint32_t>(lParam));
        if (has_caption(w->style)) redraw_frame(w);
        return static_cast<LRESULT>(old.value);
    }
    case WM_GETICON:
        return static_cast<LRESULT>((wParam ? w->icon_big : w->icon_small).value);
    case WM_QUERYDRAGICON:
        return static_cast<LRESULT>(w->cls ? w->cls->icon.value : 0);
    case WM_CANCELMODE:
        // Capture is released only if this window holds it; another window's drag must go on
        // undisturbed.
        if (this_thread().capture == hwnd) ReleaseCapture();
        return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        // The answer -1 tells the list box that the owner did nothing and that it should handle
        // the key itself.
        return -1;
    default:
        return 0;
    }
}
