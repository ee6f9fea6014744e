// One retouching run: its record, the frame over the caller's image with the
// canvas and the tool panel, the run's own message loop, and the release of
// everything the run made. RetouchImage is the three steps in a row; tests
// take them one at a time to look into a run while it is open.
#pragma once

#include "win/messages.h"
#include "win/types.h"

namespace retoucher {

inline constexpr const char* kCanvasClass = "ZWRETOUCH";
inline constexpr int kFrameTemplate = 800;
inline constexpr int kCanvasId = 12345;
inline constexpr UINT kMouseEntered = WM_USER + 1;
inline constexpr UINT kMouseLeft = WM_USER + 2;

// Allocates the record, registers the canvas class and opens the frame;
// false (with nothing left behind) when the image is refused or any of it
// fails.
bool BeginRun(HWND owner, HGLOBAL image, const RECT* imageRect, const RECT* panelRect);
// The loop, until the frame is destroyed; the owner is disabled meanwhile.
void RunLoop(HWND owner);
// Frees what the run made, the record and the class; the result flag.
DWORD EndRun();

} // namespace retoucher

DWORD WINAPI RetouchImage(HWND owner, HGLOBAL image, const RECT* imageRect, const RECT* panelRect);
