// Moving, sizing, showing and restacking windows.
#pragma once

#include "window_object.h"

namespace zw::win {

// SetWindowPos on a record (insert_after as SetWindowPos takes it).
bool set_window_pos(Window* w, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
// WM_NCCALCSIZE for a proposed window rectangle; stores the client rectangle.
void calc_client(Window* w, const RECT& window_rect, bool valid_rects);
// WM_SIZE and WM_MOVE with the window's current client size and position.
void send_size_and_move(Window* w);
// `announce`: send WM_SHOWWINDOW when the visibility changes (the reference
// leaves it out for overlapped windows created maximised or minimised).
bool show_window(Window* w, int cmd, bool announce = true);
// A hidden window takes the maximised or minimised placement without showing.
void set_min_max_hidden(Window* w, bool maximize);
// Where a minimised window goes.
RECT minimized_rect(Window* w);
// WM_GETMINMAXINFO for a window: limits and maximised placement.
MINMAXINFO min_max_info(Window* w);

} // namespace zw::win
