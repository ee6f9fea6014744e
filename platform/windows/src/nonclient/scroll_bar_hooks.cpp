/*
 * Passes the painting, tracking and cleanup of frame scroll bars on to one set of callbacks shared
 * by the whole process. Installing a set and copying it out both happen under g_mutex, while the
 * callbacks themselves run after it is released. A callback may therefore install another set
 * without deadlock. A question for a bar's place bypasses the callbacks and is answered from the
 * frame layout.
 */
#include "scroll_bar_hooks.h"

#include <mutex>

#include "nc_layout.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/window_scroll_bars.h"

namespace zw::win {

namespace {

std::mutex g_mutex;

// The caller must hold g_mutex while it uses the reference.
zw::WindowScrollBars& installed() {
    static auto* bars = new zw::WindowScrollBars;
    return *bars;
}

// A copy, so that a callback may run while another thread installs.
zw::WindowScrollBars current() {
    std::lock_guard lock(g_mutex);
    return installed();
}

} // namespace

void paint_scroll_bar(Window* w, HDC dc, int bar, const RECT& rect) {
    if (rect_empty(rect)) return;
    if (auto paint = current().paint) {
        paint(w->handle, dc, bar, rect);
        return;
    }
    FillRect(dc, &rect, GetSysColorBrush(COLOR_SCROLLBAR));
}

void track_scroll_bar(Window* w, int bar, POINT screen) {
    if (auto track = current().track) track(w->handle, bar, screen);
}

void forget_scroll_bars(HWND hwnd) {
    if (auto forget = current().forget) forget(hwnd);
}

} // namespace zw::win

void zw::set_window_scroll_bars(WindowScrollBars bars) {
    std::lock_guard lock(win::g_mutex);
    win::installed() = std::move(bars);
}

// The result is in window coordinates, and is empty for an unknown window or another bar value.
RECT zw::window_scroll_bar_rect(HWND hwnd, int bar) {
    win::Window* w = win::checked_window(hwnd);
    if (!w) return RECT{};
    win::FrameLayout f = win::frame_layout(w);
    if (bar == SB_VERT) return f.vscroll;
    if (bar == SB_HORZ) return f.hscroll;
    return RECT{};
}
