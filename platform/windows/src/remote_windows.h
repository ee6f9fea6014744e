// The installed remote side and observer (see zw/remote_windows.h).
#pragma once

#include "zw/remote_windows.h"

namespace zw::win {

const zw::RemoteWindows& remote();
bool is_remote(HWND hwnd);
void notify_top_level(zw::TopLevelEvent::Kind kind, HWND hwnd);

} // namespace zw::win
