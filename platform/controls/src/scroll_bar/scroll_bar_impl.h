// Drawing and mouse tracking shared by the SCROLLBAR control and the
// scroll bars of windows.
#pragma once

#include <functional>

#include "common/control_util.h"
#include "scroll_model.h"

namespace zw::controls {

// `track_brush` paints the track; a null brush gives the classic dither of
// the highlight and face colours.
void draw_scroll_bar(HDC dc, const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled,
                     ScrollPart pressed, HBRUSH track_brush);

struct ScrollTarget {
    HWND hwnd;        // holds the capture while tracking
    HWND notify;      // receives WM_HSCROLL / WM_VSCROLL
    LPARAM from = 0;  // their lParam: the control, or 0 for a window's bar
    bool vertical = true;
    // Where the bar is on the screen now.
    std::function<RECT()> bar_on_screen;
    // The bar's state (looked up each time: the window may go meanwhile);
    // null when it is gone.
    std::function<ScrollBarData*()> data;
    // Draws the bar again with a part pressed.
    std::function<void(ScrollPart)> redraw;
};

// Runs the mouse loop of a press on a scroll bar at a screen point: arrows
// and the track repeat while held, the thumb is dragged (SB_THUMBTRACK,
// then SB_THUMBPOSITION); SB_ENDSCROLL at the end.
void track_scroll_bar(const ScrollTarget& target, POINT screen);

// Sends one scroll code (position in the high word for the thumb codes).
void send_scroll(const ScrollTarget& target, int code, int pos = 0);

// Window scroll bars: the windowing layer's frame code paints them and
// DefWindowProc tracks them through what this installs.
void install_window_scroll_bars();
// Draws a window's bars now (after a change of range, position or state).
void paint_window_scroll_bars(HWND hwnd);
// `bar`: SB_HORZ or SB_VERT.
bool track_window_scroll_bar(HWND hwnd, int bar, POINT screen);
void forget_window_scroll_bars(HWND hwnd);

LRESULT CALLBACK scroll_bar_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::controls
