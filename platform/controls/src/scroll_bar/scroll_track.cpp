// The mouse loop of a press on a scroll bar.
#include <algorithm>

#include "scroll_bar_impl.h"

namespace zw::controls {

namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFFE;
// The first delay is longer than the later ones, so that a short click scrolls a single step.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

int code_for(ScrollPart part) {
    switch (part) {
    case ScrollPart::ArrowUp: return SB_LINEUP;
    case ScrollPart::ArrowDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    // The thumb has no repeating code; track_scroll_bar sends SB_THUMBTRACK and SB_THUMBPOSITION
    // for it instead.
    default: return -1;
    }
}

int along(POINT p, bool vertical) {
    return vertical ? p.y : p.x;
}

} // namespace

void send_scroll(const ScrollTarget& t, int code, int pos) {
    if (!t.notify || !IsWindow(t.notify)) return;
    // The message has only 16 bits for the position: 70000 arrives as 4464. A handler with a
    // larger range has to ask for nTrackPos, which fill_info gives in full.
    WPARAM w = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(static_cast<short>(pos)));
    SendMessage(t.notify, t.vertical ? WM_VSCROLL : WM_HSCROLL, w, t.from);
}

// Runs its own message loop until the button goes up, Escape is pressed or the capture is lost.
// The scroll messages run the application's code, which may change the range or destroy the
// window, so t.data() is asked again after them instead of keeping the old pointer.
void track_scroll_bar(const ScrollTarget& t, POINT screen) {
    ScrollBarData* d = t.data();
    if (!d) return;
    RECT bar = t.bar_on_screen();
    ScrollLayout l = layout_scroll_bar(bar, t.vertical, *d, true);
    ScrollPart part = hit_test(l, t.vertical, screen);
    if (part == ScrollPart::None) return;
    // Disabled arrows (and a bar with nothing to scroll) do not respond.
    bool all_off = d->off || d->disabled == ESB_DISABLE_BOTH || !d->scrollable();
    if (part == ScrollPart::ArrowUp && (all_off || (d->disabled & ESB_DISABLE_LTUP))) return;
    if (part == ScrollPart::ArrowDown && (all_off || (d->disabled & ESB_DISABLE_RTDN))) return;
    HWND hwnd = t.hwnd;
    SetCapture(hwnd);
    int grab = 0; // pointer's distance from the thumb's leading edge
    int start_pos = d->pos;
    if (part == ScrollPart::Thumb) {
        // Pressing at 70 on a thumb that starts at 60 gives 10. Subtracting this on each move
        // keeps the thumb from jumping to the pointer.
        grab = along(screen, t.vertical) - (t.vertical ? l.thumb.top : l.thumb.left);
        // From here the layout follows track_pos, and apply_info leaves track_pos alone even if
        // the handler sets a new position.
        d->tracking = true;
        d->track_pos = d->pos;
        t.redraw(ScrollPart::None);
    } else {
        t.redraw(part);
        send_scroll(t, code_for(part));
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    bool over = true;
    MSG m;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(&m, HWND(), 0, 0)) {
            // GetMessage returns 0 for WM_QUIT, which is posted again so that the outer message
            // loop sees it too.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            d = t.data();
            if (!d) break;
            bar = t.bar_on_screen();
            if (part == ScrollPart::Thumb) {
                l = layout_scroll_bar(bar, t.vertical, *d, true);
                int track_start = t.vertical ? l.track.top : l.track.left;
                int pos = position_for_thumb(l, t.vertical, *d, along(m.pt, t.vertical) - track_start - grab);
                // Moves that stay within one position send nothing.
                if (pos != d->track_pos) {
                    d->track_pos = pos;
                    t.redraw(ScrollPart::None);
                    send_scroll(t, SB_THUMBTRACK, pos);
                }
            } else {
                l = layout_scroll_bar(bar, t.vertical, *d, true);
                // Leaving the pressed part releases it visually and pauses the repeat; coming back
                // resumes both.
                bool now = hit_test(l, t.vertical, m.pt) == part;
                if (now != over) {
                    over = now;
                    t.redraw(over ? part : ScrollPart::None);
                }
            }
            continue;
        }
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            // Setting the same timer again replaces the first long delay with the short one.
            SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
            d = t.data();
            if (!d) break;
            // Laid out anew, since the previous step may have moved the thumb.
            l = layout_scroll_bar(t.bar_on_screen(), t.vertical, *d, true);
            POINT now = m.pt;
            GetCursorPos(&now);
            // The track repeats until the thumb reaches the pointer.
            if (over && hit_test(l, t.vertical, now) == part) send_scroll(t, code_for(part));
            continue;
        }
        TranslateMessage(&m);
        // Everything else is dispatched, so windows go on painting during the press.
        DispatchMessage(&m);
    }
    if (IsWindow(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    d = t.data();
    if (part == ScrollPart::Thumb && d) {
        int pos = d->track_pos;
        if (pos == start_pos && !d->tracking) pos = d->pos;
        // tracking is still set while the handler runs, so GetScrollInfo can report the dragged
        // position in full. It is cleared afterwards, and the last redraw shows the thumb at pos,
        // wherever the handler left it.
        send_scroll(t, SB_THUMBPOSITION, pos);
        if ((d = t.data())) d->tracking = false;
    }
    send_scroll(t, SB_ENDSCROLL);
    if (t.data()) t.redraw(ScrollPart::None);
}

} // namespace zw::controls
