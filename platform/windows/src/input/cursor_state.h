// The mouse cursor: its position, clipping, shape and show count.
#pragma once

#include "win/types.h"

namespace zw::win {

POINT cursor_position();
void move_cursor(POINT p); // clipped by ClipCursor
HCURSOR current_cursor();
int cursor_show_count();
UINT double_click_time();

} // namespace zw::win
