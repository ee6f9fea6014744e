// The SCROLLBAR control: horizontal and vertical bars, size boxes, the
// SBM_* messages, mouse tracking and the arrow keys when it has the focus.
#include "common/state_table.h"
#include "scroll_bar_impl.h"
#include "win/dialog.h"

namespace zw::controls {

namespace {

// State kept for one control window, found through its handle in states(). `pressed` is the part
// drawn as held down while the mouse is tracked.
struct ScrollControl {
    explicit ScrollControl(HWND h) : hwnd(h) {}
    HWND hwnd;
    ScrollBarData data;
    ScrollPart pressed = ScrollPart::None;
    bool focused = false;
};

// The table is allocated once and never deleted, so windows that outlive static destruction at
// exit can still reach it.
StateTable<ScrollControl>& states() {
    static auto* t = new StateTable<ScrollControl>;
    return *t;
}

bool vertical(HWND hwnd) {
    return (style_of(hwnd) & SBS_VERT) != 0;
}

bool size_box(HWND hwnd) {
    return (style_of(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

void paint(ScrollControl& s, HDC dc) {
    RECT r = client_rect(s.hwnd);
    if (size_box(s.hwnd)) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        return;
    }
    HBRUSH brush = control_brush(s.hwnd, dc, WM_CTLCOLORSCROLLBAR);
    // The parent's default answer gives the classic dither.
    if (brush == GetSysColorBrush(COLOR_SCROLLBAR)) brush = HBRUSH();
    bool v = vertical(s.hwnd);
    bool enabled = IsWindowEnabled(s.hwnd) != 0;
    draw_scroll_bar(dc, r, v, s.data, enabled, s.pressed, brush);
    if (s.focused) {
        // The layout is computed from the same inputs as the drawing, so the focus rectangle lands
        // on the thumb just drawn. A bar without a thumb shows no focus.
        ScrollLayout l = layout_scroll_bar(r, v, s.data, enabled);
        if (l.has_thumb) {
            RECT f = l.thumb;
            InflateRect(&f, -2, -2);
            DrawFocusRect(dc, &f);
        }
    }
}

void redraw(ScrollControl& s, BOOL now = TRUE) {
    if (!now) return;
    InvalidateRect(s.hwnd, nullptr, FALSE);
}

// Describes this control to the shared tracking and sending code. The callbacks capture the handle
// rather than the ScrollControl, because the parent may destroy the control while handling a
// scroll message; each one that needs the state looks it up again and copes with finding none.
ScrollTarget target_of(HWND hwnd) {
    ScrollTarget t;
    t.hwnd = hwnd;
    t.notify = GetParent(hwnd);
    t.from = static_cast<LPARAM>(hwnd.value);
    t.vertical = vertical(hwnd);
    t.bar_on_screen = [hwnd] {
        RECT r = client_rect(hwnd);
        // A RECT is passed as its two corner points, hence the count of 2; a null destination
        // window means screen coordinates.
        MapWindowPoints(hwnd, HWND(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    t.data = [hwnd]() -> ScrollBarData* {
        ScrollControl* s = states().find(hwnd);
        return s ? &s->data : nullptr;
    };
    t.redraw = [hwnd](ScrollPart part) {
        ScrollControl* s = states().find(hwnd);
        if (!s) return;
        s->pressed = part;
        if (!IsWindowVisible(hwnd)) return;
        // Paints at once rather than invalidating, so the pressed part changes while the mouse
        // loop is still running.
        ClientDc dc(hwnd);
        if (dc.dc()) paint(*s, dc.dc());
    };
    return t;
}

// Works from a copy of the handle: SetFocus may lead to the window being destroyed, which erases
// the entry `s` refers to. After that call `s` must not be used.
LRESULT on_button_down(ScrollControl& s, LPARAM lParam) {
    HWND hwnd = s.hwnd;
    if ((style_of(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    POINT p = lparam_point(lParam);
    ClientToScreen(hwnd, &p);
    if (size_box(hwnd)) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // A size box has nothing to scroll; it asks the top-level window to start sizing from its
        // bottom right corner, at the screen point of the press.
        SendMessage(top, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, MAKELPARAM(p.x, p.y));
        return 0;
    }
    track_scroll_bar(target_of(hwnd), p);
    return 0;
}

// Turns a key into a scroll code and sends it to the parent. The stored position is not changed
// here; the parent is expected to set it in reply. -1 marks a key without a code, since SB_LINEUP
// itself is 0.
LRESULT on_key_down(ScrollControl& s, WPARAM vk) {
    bool v = vertical(s.hwnd);
    int code = -1;
    switch (vk) {
    case VK_UP: code = v ? SB_LINEUP : -1; break;
    case VK_DOWN: code = v ? SB_LINEDOWN : -1; break;
    case VK_LEFT: code = v ? -1 : SB_LINELEFT; break;
    case VK_RIGHT: code = v ? -1 : SB_LINERIGHT; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: break;
    }
    // A horizontal bar also takes Up and Down, a vertical one Left and Right.
    if (code < 0 && (vk == VK_UP || vk == VK_LEFT)) code = SB_LINEUP;
    if (code < 0 && (vk == VK_DOWN || vk == VK_RIGHT)) code = SB_LINEDOWN;
    if (code < 0) return 0;
    send_scroll(target_of(s.hwnd), code);
    return 0;
}

LRESULT set_info(ScrollControl& s, BOOL redraw_now, const SCROLLINFO* info) {
    if (!info) return s.data.pos;
    int pos = apply_info(s.data, *info);
    // The off state is worked out again only when the range or page is given. It is set if the
    // caller asked for SIF_DISABLENOSCROLL and nothing can scroll; a later range without that flag
    // clears it, and a position alone leaves it as it was.
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
        s.data.off = (info->fMask & SIF_DISABLENOSCROLL) && !s.data.scrollable();
    redraw(s, redraw_now);
    return pos;
}

// Shrinks an aligned bar to the system thickness within the rectangle it was created with. A
// vertical, right-aligned bar at x 10 and 100 wide, with a thickness of 17, moves to x 93 and
// becomes 17 wide.
void fit_to_alignment(HWND hwnd, const CREATESTRUCT* cs) {
    DWORD st = style_of(hwnd);
    // The left and right alignment styles share their bits with top and bottom, so this test
    // serves both directions. Size boxes reuse those bits for their own alignment and are left
    // out.
    if (!cs || !(st & (SBS_TOPALIGN | SBS_BOTTOMALIGN)) || (st & (SBS_SIZEBOX | SBS_SIZEGRIP))) return;
    int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
    if (st & SBS_VERT) {
        int thick = GetSystemMetrics(SM_CXVSCROLL);
        if (st & SBS_RIGHTALIGN) x += w - thick;
        w = thick;
    } else {
        int thick = GetSystemMetrics(SM_CYHSCROLL);
        if (st & SBS_BOTTOMALIGN) y += h - thick;
        h = thick;
    }
    SetWindowPos(hwnd, HWND(), x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

LRESULT CALLBACK scroll_bar_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before ensure() below, which would otherwise create a state for a window that is
    // going away.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // The first message to arrive creates the state, so no case below has to check for it.
    ScrollControl& s = states().ensure(hwnd);
    switch (message) {
    case WM_CREATE:
        fit_to_alignment(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so they reach
        // WM_KEYDOWN here.
        return DLGC_WANTARROWS;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // WM_PRINTCLIENT brings its DC in wParam; WM_PAINT passes 0.
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(s, ps.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, as paint covers the client area itself and a separate
        // erase would flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return on_button_down(s, lParam);
    case WM_KEYDOWN:
        return on_key_down(s, wParam);
    case WM_KEYUP:
        // A held key repeats WM_KEYDOWN, but its release sends a single SB_ENDSCROLL. The keys are
        // the ones on_key_down accepts.
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            send_scroll(target_of(hwnd), SB_ENDSCROLL);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focused = message == WM_SETFOCUS;
        redraw(s);
        return 0;
    case WM_ENABLE:
        redraw(s);
        return 0;
    case SBM_SETPOS: {
        // Saved before the change, because the message answers with the previous position.
        int old = s.data.pos;
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        set_info(s, static_cast<BOOL>(lParam), &si);
        return old;
    }
    case SBM_GETPOS:
        return s.data.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s.data.pos;
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        // Both range messages store the limits, but only SBM_SETRANGEREDRAW repaints; both answer
        // with the earlier position.
        set_info(s, message == SBM_SETRANGEREDRAW, &si);
        return old;
    }
    case SBM_GETRANGE:
        // Either pointer may be null when the caller wants just one limit.
        if (auto* p = reinterpret_cast<LPINT>(wParam)) *p = s.data.min;
        if (auto* p = reinterpret_cast<LPINT>(lParam)) *p = s.data.max;
        return 0;
    case SBM_ENABLE_ARROWS: {
        // Keeps only the two arrow bits. If they match the stored ones the answer is FALSE and
        // nothing is repainted.
        UINT now = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        if (now == s.data.disabled) return FALSE;
        s.data.disabled = now;
        redraw(s);
        return TRUE;
    }
    case SBM_SETSCROLLINFO:
        return set_info(s, static_cast<BOOL>(wParam), reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO:
        if (auto* info = reinterpret_cast<SCROLLINFO*>(lParam)) {
            fill_info(s.data, *info);
            return TRUE;
        }
        return FALSE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls
