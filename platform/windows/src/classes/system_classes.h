// The built-in window classes: the desktop, the dialog class and menus.
// The standard controls come from the controls library, which registers
// them with zw::register_system_class when it loads.
#pragma once

#include "win/types.h"

namespace zw::win {

LRESULT desktop_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT menu_popup_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::win
