// Activation of top-level windows and the keyboard focus.
#pragma once

#include "window_object.h"

namespace zw::win {

// Makes `w` (a top-level window, or null) the active window of its thread.
// `how` is WA_ACTIVE or WA_CLICKACTIVE. Returns the previous active window.
HWND activate(Window* w, int how);
// When `w` loses the activation by being hidden, disabled or destroyed,
// activates the next window in line (its owner, else the next top-level
// window of the thread).
void activate_next(Window* leaving);
// Moves the focus; returns the previous focus window.
HWND set_focus(Window* w);
// The focus and the activation forget a window going away.
void forget_window(Window* w);
// The active window of the desktop's foreground (null when none).
HWND foreground_window();
// WM_ACTIVATEAPP to every top-level window of the thread.
void send_activate_app(bool active, DWORD other_thread);

} // namespace zw::win
