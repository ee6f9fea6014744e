// The installed remote side and observer (see zw/remote_windows.h).
#pragma once

#include <optional>
#include <string>

#include "zw/remote_windows.h"

namespace zw::win {

const zw::RemoteWindows& remote();
bool is_remote(HWND hwnd);
void notify_top_level(zw::TopLevelEvent::Kind kind, HWND hwnd);

// A window call on a window of another process through the remote side;
// nullopt when nobody answered (no remote side, window or process gone),
// with the last error set. The call's own last error is passed on.
std::optional<zw::WindowCallResult> remote_call(HWND hwnd, zw::WindowCall call,
                                                zw::WindowCallArgs args = {});
// The value of a remote call, or `fallback` when nobody answered.
LRESULT remote_value(HWND hwnd, zw::WindowCall call, zw::WindowCallArgs args = {},
                     LRESULT fallback = 0);

// The desktop's registered names, when installed.
const zw::SharedNames& shared_names();

} // namespace zw::win
