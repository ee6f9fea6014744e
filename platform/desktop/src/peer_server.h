// The receiving side of a process of the desktop: its socket, one thread per
// connection that runs what arrives on the window's own thread (through the
// windowing layer, as a send from another thread), and a watchdog that
// answers "hung" for a receiver that stops looking at its messages and
// tells waiting senders that a busy receiver is still there.
#pragma once

#include "desktop_paths.h"

namespace zw::desktop {

// Binds this process's socket and starts serving; false when the socket
// cannot be made (the process then stays out of reach).
bool start_peer_server(const DesktopPaths& paths);

} // namespace zw::desktop
