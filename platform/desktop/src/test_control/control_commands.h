// The commands of the test-control channel, run inside the program: each
// reaches the thread that owns the window it names and answers within a
// bounded time.
//
//   ping                                   "pid <pid>"
//   list [TARGET]                          the window list (zw::control::format_window_line)
//   click TARGET X Y BUTTON COUNT MODIFIERS  X Y client coordinates or "-" "-" (centre);
//                                          BUTTON left/right/middle; COUNT 1 or 2
//   drag TARGET X0 Y0 X1 Y1 STEPS [X Y]... [BUTTON]  on through further points; BUTTON
//                                          left (default), right or middle
//   key TARGET KEY...                      keys (key_names.h) after focusing the target
//   type TARGET TEXT
//   idle TARGET QUIET_MS TIMEOUT_MS        TARGET 0: every thread with windows
//   dump TARGET                            PNG bytes; TARGET 0: the whole screen
//   text TARGET                            the window's text
//
// TARGET is a window handle, "HANDLE:ID" for a descendant by control id,
// or 0 for the program.
#pragma once

#include <string>
#include <vector>

#include "desktop_paths.h"
#include "zw/test_control.h"

namespace zw::control {

Reply serve_request(const std::vector<std::string>& words, const zw::desktop::DesktopPaths& paths);

} // namespace zw::control
