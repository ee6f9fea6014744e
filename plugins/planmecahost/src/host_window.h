// The host's hidden window "DidApiSvrClass": its commands (WM_SETTEXT), the
// intra-oral poll every 300 ms and the clipboard hand-overs.
#pragma once

#include <string_view>

#include "win/types.h"

namespace planmecahost {

inline constexpr char kHostClass[] = "DidApiSvrClass";
inline constexpr char kHostTitle[] = "DidApi Server";
inline constexpr UINT kPollTimer = 1;
inline constexpr UINT kPollMs = 300;
inline constexpr WPARAM kImageNotice = 301;

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A command text's answer.
LRESULT HostCommand(HWND host, std::string_view text);

// One poll of the intra-oral device.
void PollIntraOral();

// A copy of the held image on the clipboard under CF_DIB; its byte size, 0 when none.
DWORD PutImageOnClipboard(HWND host);

} // namespace planmecahost
