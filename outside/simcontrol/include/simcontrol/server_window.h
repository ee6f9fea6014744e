// What the stand-in servers' hidden windows share: the window itself and the
// log file their exchanges are appended to.
#pragma once

#include <string>

#include "win/window.h"

namespace simcontrol {

// Registers `window_class` with `procedure` and makes the server's hidden
// window (overlapped, 10 x 10, no title); null when it cannot be made.
HWND CreateServerWindow(HINSTANCE instance, const char* window_class, WNDPROC procedure);

// Appends `line` and "\r\n" to `log_file`, opened shared for reading and
// writing; nothing when `log_file` is empty or cannot be opened.
void AppendLogLine(const std::string& log_file, const std::string& line);

} // namespace simcontrol
