// The host's hidden window "sidexishostClass": its commands (WM_SETTEXT),
// the library's reference count and the held image.
#pragma once

#include <string_view>

#include "win/types.h"

namespace sidexishost {

inline constexpr char kHostClass[] = "sidexishostClass";
inline constexpr char kHostTitle[] = "ZwSdx 32-16 Server";

LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A command text's answer.
LRESULT HostCommand(HWND host, std::string_view text);

// One reference more on the library (initialised by the first one), and
// one less (uninitialised by the last); the count after the release.
void SdxAddRef();
int SdxRelease();
int ReferenceCount();

// The held image joined into one packed bitmap under CF_DIB: 1, or 0 when
// no image is held, its blocks do not hold what the header announces, or
// the bitmap cannot be made.
int PutLastImageOnClipboard(HWND host);

} // namespace sidexishost
