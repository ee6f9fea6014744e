// The built-in window classes.
#pragma once

#include "win/types.h"

namespace zw::win {

// These share the window procedure signature, so that a class can hold one as its proc.
LRESULT desktop_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT button_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Answers 0 for a handle without a window.
LRESULT static_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT menu_popup_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace zw::win
