// The clipboard shared by every process of the desktop, kept in files of
// the clipboard folder so that its contents outlive the process that put
// them: "lock" (held, by a file lock, by the process that has the clipboard
// open, with the window it opened it for), "index", and one "data-<format>"
// file per format. Each process hands out blocks (and bitmaps) of its own
// made from those bytes; they belong to the clipboard and are freed when the
// contents change.
#pragma once

#include "desktop_paths.h"

namespace zw::desktop {

void install_shared_clipboard(const DesktopPaths& paths);

} // namespace zw::desktop
