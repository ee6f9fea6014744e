// The scroll bars of windows with WS_HSCROLL / WS_VSCROLL, and the scroll
// bar calls (which a SCROLLBAR control answers through its SBM_* messages).
//
// The windowing layer keeps room for these bars in the frame; this library
// is its painter and tracker (zw/window_scroll_bars.h): the frame code draws
// the bars through it, and DefWindowProc's SC_HSCROLL / SC_VSCROLL run the
// mouse loop of a press on them.
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "scroll_bar_impl.h"
#include "zw/window_scroll_bars.h"

namespace zw::controls {

namespace {

// Both arrays are indexed by SB_HORZ and SB_VERT. The pressed part is stored so that a frame
// repaint in the middle of a press draws the bar the same way.
struct WindowBars {
    ScrollBarData bar[2];
    ScrollPart pressed[2] = {ScrollPart::None, ScrollPart::None};
    WindowBars() {
        // A window's bars start with the range 0 to 100.
        bar[0].max = bar[1].max = 100;
    }
};

// Guards the table, not the states in it: find_bars and bars_of hand out a WindowBars that is used
// after the lock is released and lives until forget_window_scroll_bars.
std::mutex g_mutex;
std::unordered_map<std::uint32_t, std::unique_ptr<WindowBars>>& table() {
    // Never deleted, so windows that go away during process exit still find a valid table.
    static auto* t = new std::unordered_map<std::uint32_t, std::unique_ptr<WindowBars>>;
    return *t;
}

// Looks up without creating. Null means that nothing has set up state for this window, or that it
// was already forgotten.
WindowBars* find_bars(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto it = table().find(hwnd.value);
    return it == table().end() ? nullptr : it->second.get();
}

// Creates the state on first use, with the default range 0 to 100. The reference stays valid when
// other windows are added.
WindowBars& bars_of(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto& slot = table()[hwnd.value];
    if (!slot) slot = std::make_unique<WindowBars>();
    return *slot;
}

DWORD style_bit(int bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

bool is_window_bar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

// Shows or hides a window's bar by its style; the frame is recalculated.
void show_bar(HWND hwnd, int bar, bool show) {
    DWORD st = style_of(hwnd);
    DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : style_bit(bar);
    DWORD now = show ? (st | bits) : (st & ~bits);
    // An unchanged style ends here and spares the window a frame recalculation.
    if (now == st) return;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(now));
    // A style change alone does not move the client area; SWP_FRAMECHANGED makes the window
    // compute its frame again.
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void draw_bar(HWND hwnd, HDC dc, int bar, const RECT& r, WindowBars& b) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The null brush selects the dithered track.
    draw_scroll_bar(dc, r, bar == SB_VERT, b.bar[bar], IsWindowEnabled(hwnd) != 0, b.pressed[bar], HBRUSH());
}

} // namespace

// Hands the windowing layer the functions to paint, track and forget a window's bars.
void install_window_scroll_bars() {
    zw::WindowScrollBars bars;
    bars.paint = [](HWND hwnd, HDC dc, int bar, const RECT& r) { draw_bar(hwnd, dc, bar, r, bars_of(hwnd)); };
    bars.track = [](HWND hwnd, int bar, POINT screen) { track_window_scroll_bar(hwnd, bar, screen); };
    bars.forget = forget_window_scroll_bars;
    zw::set_window_scroll_bars(std::move(bars));
}

void paint_window_scroll_bars(HWND hwnd) {
    DWORD st = style_of(hwnd);
    // Checked before bars_of, so that painting a window without bars does not create state for it.
    if (!(st & (WS_HSCROLL | WS_VSCROLL)) || !IsWindowVisible(hwnd)) return;
    WindowBars& b = bars_of(hwnd);
    // A window DC has its origin at the window's corner, the same coordinates that
    // window_scroll_bar_rect gives.
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    for (int bar : {SB_VERT, SB_HORZ}) draw_bar(hwnd, dc, bar, zw::window_scroll_bar_rect(hwnd, bar), b);
    ReleaseDC(hwnd, dc);
}

// Returns false when the press is not handled, because the window lacks this bar or is disabled.
// Otherwise it returns once the whole press is over.
bool track_window_scroll_bar(HWND hwnd, int bar, POINT screen) {
    if (!(style_of(hwnd) & style_bit(bar)) || !IsWindowEnabled(hwnd)) return false;
    // The data callback only looks state up, so it has to exist before the loop starts.
    bars_of(hwnd);
    ScrollTarget t;
    t.hwnd = hwnd;
    t.notify = hwnd;
    t.from = 0;
    t.vertical = bar == SB_VERT;
    // Converted to screen coordinates, as the pointer positions in the loop are. It is computed on
    // each call, so a window that moves or resizes during the press is followed.
    t.bar_on_screen = [hwnd, bar] {
        RECT r = zw::window_scroll_bar_rect(hwnd, bar);
        RECT wr{};
        GetWindowRect(hwnd, &wr);
        OffsetRect(&r, wr.left, wr.top);
        return r;
    };
    // Captures the window handle instead of a pointer to the state, so that the loop gets null
    // once the window or its state is gone.
    t.data = [hwnd, bar]() -> ScrollBarData* {
        WindowBars* b = find_bars(hwnd);
        return b && IsWindow(hwnd) ? &b->bar[bar] : nullptr;
    };
    t.redraw = [hwnd, bar](ScrollPart part) {
        WindowBars* b = find_bars(hwnd);
        if (!b) return;
        // Stored before drawing, so that a later frame paint agrees with it even when no DC can be
        // had now.
        b->pressed[bar] = part;
        HDC dc = GetWindowDC(hwnd);
        if (!dc) return;
        draw_bar(hwnd, dc, bar, zw::window_scroll_bar_rect(hwnd, bar), *b);
        ReleaseDC(hwnd, dc);
    };
    track_scroll_bar(t, screen);
    return true;
}

void forget_window_scroll_bars(HWND hwnd) {
    // Declared before the lock and so destroyed after it: the state is freed once the mutex is
    // released.
    std::unique_ptr<WindowBars> gone;
    std::lock_guard lock(g_mutex);
    auto it = table().find(hwnd.value);
    if (it == table().end()) return;
    gone = std::move(it->second);
    table().erase(it);
}

} // namespace zw::controls

using namespace zw::controls;

// Stores the values through apply_info, then shows, hides or disables the bar to match, and paints
// last so that the new frame is already in place. Returns the position after clamping, which may
// differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || !IsWindow(hwnd)) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                            reinterpret_cast<LPARAM>(info)));
    if (!is_window_bar(bar)) return 0;
    WindowBars& b = bars_of(hwnd);
    ScrollBarData& d = b.bar[bar];
    int pos = apply_info(d, *info);
    // Only a new range or page can change whether there is anything to scroll; a call with just a
    // position leaves the bar's visibility alone.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool needed = d.scrollable();
        // Without anything to scroll, the bar goes (or, asked so, stays disabled).
        if (info->fMask & SIF_DISABLENOSCROLL) {
            // The range 0 to 9 with a page of 10 has nothing to scroll, so the bar stays visible
            // but drawn disabled. Without SIF_DISABLENOSCROLL the same values hide it.
            d.off = !needed;
            show_bar(hwnd, bar, true);
        } else {
            d.off = false;
            show_bar(hwnd, bar, needed);
        }
    }
    if (redraw) paint_window_scroll_bars(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info || !IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL)
        return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    if (!is_window_bar(bar)) return FALSE;
    WindowBars* b = find_bars(hwnd);
    if (!b && !(style_of(hwnd) & style_bit(bar))) return FALSE;
    // A window that has the style but no state yet gets it here and reports the default range.
    // With neither, the call has already failed.
    fill_info(b ? b->bar[bar] : bars_of(hwnd).bar[bar], *info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (!IsWindow(hwnd)) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    if (!is_window_bar(bar)) return 0;
    // Read first, because the function returns the previous position and the call below overwrites
    // it.
    int old = bars_of(hwnd).bar[bar].pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (!IsWindow(hwnd)) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    if (!is_window_bar(bar)) return 0;
    WindowBars* b = find_bars(hwnd);
    return b ? b->bar[bar].pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min_pos), max_pos);
        return TRUE;
    }
    if (!is_window_bar(bar)) return FALSE;
    // Passing through SetScrollInfo means that a new range also clamps the position and can change
    // visibility: 0 to 0 hides the bar.
    SCROLLINFO si{sizeof si, SIF_RANGE, min_pos, max_pos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min_pos, LPINT max_pos) {
    // Cleared before any check, so a failing call still leaves defined values.
    if (min_pos) *min_pos = 0;
    if (max_pos) *max_pos = 0;
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min_pos), reinterpret_cast<LPARAM>(max_pos));
        return TRUE;
    }
    if (!is_window_bar(bar)) return FALSE;
    WindowBars* b = find_bars(hwnd);
    if (!b) return style_of(hwnd) & style_bit(bar) ? TRUE : FALSE;
    if (min_pos) *min_pos = b->bar[bar].min;
    if (max_pos) *max_pos = b->bar[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        // With SB_CTL the handle is the scroll bar control itself, so the whole window is shown or
        // hidden.
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
    // Makes sure that a bar shown before any range was set starts with the default one.
    bars_of(hwnd);
    show_bar(hwnd, bar, show != 0);
    if (show) paint_window_scroll_bars(hwnd);
    return TRUE;
}

// Replaces the arrow bits of one bar or both, so passing 0 enables both arrows again. Returns TRUE
// only if a bar changed, and repaints only then.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!IsWindow(hwnd)) return FALSE;
    arrows &= ESB_DISABLE_BOTH;
    if (bar == SB_CTL) return SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
    WindowBars& b = bars_of(hwnd);
    bool changed = false;
    for (int i : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && static_cast<int>(bar) != i) continue;
        if (b.bar[i].disabled != arrows) changed = true;
        b.bar[i].disabled = arrows;
    }
    if (changed) paint_window_scroll_bars(hwnd);
    return changed ? TRUE : FALSE;
}
