// Where the controls library plugs in the scroll bars of windows with
// WS_HSCROLL / WS_VSCROLL. The windowing layer keeps their room in the
// frame and calls `paint` whenever it draws a frame (WM_NCPAINT,
// WM_NCACTIVATE, a new caption or icon, WM_PRINT); without a painter the
// room is filled plainly. Hit tests answer HTHSCROLL / HTVSCROLL there;
// DefWindowProc turns WM_NCLBUTTONDOWN (and WM_NCLBUTTONDBLCLK) on a bar
// into WM_SYSCOMMAND SC_HSCROLL / SC_VSCROLL and runs `track` for those,
// so a window whose procedure handles the click itself starts no tracking.
#pragma once

#include <functional>

#include "win/types.h"

namespace zw {

struct WindowScrollBars {
    // Draws bar SB_HORZ or SB_VERT of `hwnd` at `rect`, in the coordinates of
    // `dc` (a DC whose origin is the window's top-left corner).
    std::function<void(HWND hwnd, HDC dc, int bar, const RECT& rect)> paint;
    // Runs the mouse loop of a press on bar SB_HORZ or SB_VERT at a screen point.
    std::function<void(HWND hwnd, int bar, POINT screen)> track;
    // The window has had its WM_NCDESTROY: what is kept about its bars can go.
    std::function<void(HWND hwnd)> forget;
};

// Installs the bars' painter and tracker (one for the process; an empty
// struct takes them away).
void set_window_scroll_bars(WindowScrollBars bars);

// Where bar SB_HORZ or SB_VERT of a window is, in window coordinates (its
// top-left corner is 0, 0); empty when the window does not show that bar.
RECT window_scroll_bar_rect(HWND hwnd, int bar);

} // namespace zw
