// The default window procedure's handlers, one family per file.
#pragma once

#include "window_object.h"

namespace zw::win {

LRESULT default_nc_hit_test(Window* w, POINT screen);
void default_nc_calc_size(Window* w, RECT* rect);
LRESULT default_set_cursor(Window* w, HWND target, int hit, UINT mouse_message);
LRESULT default_sys_command(Window* w, WPARAM command, LPARAM lParam);
LRESULT default_nc_button(Window* w, UINT message, WPARAM hit, LPARAM lParam);
LRESULT default_key(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::win
