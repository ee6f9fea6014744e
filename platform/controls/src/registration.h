// The window procedures of the library's classes and their registration.
#pragma once

#include "win/commctrl.h"
#include "win/types.h"

namespace zw::controls {

void register_classes();

LRESULT CALLBACK edit_window_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK list_box_window_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK button_window_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK static_window_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK combo_box_window_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK trackbar_window_proc(HWND, UINT, WPARAM, LPARAM);

} // namespace zw::controls
