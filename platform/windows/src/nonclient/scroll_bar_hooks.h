// The window scroll bars' painter and tracker installed by the controls
// library (zw/window_scroll_bars.h), as the frame code calls them.
#pragma once

#include "window_object.h"

namespace zw::win {

// Draws bar SB_HORZ or SB_VERT at `rect` of the window's DC `dc`; without a
// painter the room is filled with the scroll bar colour.
void paint_scroll_bar(Window* w, HDC dc, int bar, const RECT& rect);
// A press on bar SB_HORZ or SB_VERT at a screen point (SC_HSCROLL / SC_VSCROLL).
void track_scroll_bar(Window* w, int bar, POINT screen);
// After WM_NCDESTROY.
void forget_scroll_bars(HWND hwnd);

} // namespace zw::win
