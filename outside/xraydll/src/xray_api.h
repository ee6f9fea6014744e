// The entries of "XRAY.DLL", the RVG PCI card's driver library, as its
// host binds them by name.
#pragma once

#include "win/types.h"

namespace xray_api {

// Opens the card for `window` (it receives WM_USER 301 with an image block
// in lParam after each exposure): 0 failed, 1 open, 2 open and each
// exposure must be prepared; a negative card error (-1 hardware, -2
// memory, -3 restart needed).
using XRAYOpenProc = int (*)(HWND window, const char* name, int flags);
using XRAYCloseProc = int (*)();
// 0 when prepared.
using XRAYPrepareAcquisitionProc = int (*)();
// The pixel size in millimetres; nonzero when known.
using XRAYResolutionProc = int (*)(double* x, double* y);
using XRAYSizeProc = int (*)(int* width, int* height);

inline constexpr UINT kImageMessage = 0x0400; // WM_USER
inline constexpr WPARAM kImageNotice = 301;

} // namespace xray_api
