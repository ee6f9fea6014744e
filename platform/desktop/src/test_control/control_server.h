// The listening side of the test-control channel: "processes/<pid>.control"
// in the desktop folder, started only when the program was asked for it.
#pragma once

#include "desktop_paths.h"

namespace zw::control {

bool start_control_server(const zw::desktop::DesktopPaths& paths);

} // namespace zw::control
