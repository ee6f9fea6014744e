// Notices a host posts to its bridge's own window: WM_USER with wParam 301
// (an image is on the clipboard; lParam nonzero), 302 (the sensor timed
// out) or 303 (sensor error).
#pragma once

#include "win/types.h"

namespace devkit {

enum class ServerNotice { None, ImageOnClipboard, SensorTimeout, SensorError };

inline constexpr WPARAM kNoticeImageOnClipboard = 301;
inline constexpr WPARAM kNoticeSensorTimeout = 302;
inline constexpr WPARAM kNoticeSensorError = 303;

// What a message received by the bridge's window says; None for any other
// message, and for an image notice whose lParam is 0.
ServerNotice NoticeFromMessage(UINT message, WPARAM wparam, LPARAM lparam);

// Posts a notice to a bridge's window (what a host does); FALSE when the
// window is gone.
BOOL PostServerNotice(HWND bridge_window, ServerNotice notice);

} // namespace devkit
