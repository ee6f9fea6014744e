// This process's side of the desktop: it publishes its top-level windows
// and reaches the other processes' windows, for the windowing layer.
#pragma once

#include "desktop_paths.h"

namespace zw::desktop {

// Installs the remote side, the window observer and the registered names
// in the windowing layer.
void install_remote_side(const DesktopPaths& paths);

} // namespace zw::desktop
