// The process's windows by handle.
#pragma once

#include <memory>
#include <vector>

#include "window_object.h"

namespace zw::win {

// Gives a new window record its handle and keeps it; nullptr when no
// handle is left.
Window* add_window(std::shared_ptr<Window> w);
// Drops the record (it lives on while someone holds it) and frees its handle.
void remove_window(Window* w);
// Every live window of the process (unordered).
std::vector<Window*> all_windows();
// The window or the last error ERROR_INVALID_WINDOW_HANDLE.
Window* checked_window(HWND hwnd);

} // namespace zw::win
