// The two entries of the TWAIN bridge: the source chooser (ordinal 100) and
// one acquisition (ordinal 101). A TWAIN source is a SANE scanner.
#pragma once

#include "win/types.h"

namespace ztwain {

void SetModuleInstance(HINSTANCE instance);
HINSTANCE ModuleInstance();

// Dialog 100 over the SANE devices; the chosen one becomes the source's
// "Device". 1 when chosen, 0 when cancelled.
int WINAPI SelectSource(HWND owner, HWND parent, LPCSTR source, int show);

// Scans from the source's device under a cancellable progress window (101):
// an 8-bit grey or 24-bit packed bitmap, owned by the caller; 0 when
// cancelled, when there is no device or when the scan fails (said in a box).
HGLOBAL WINAPI AcquireImage(HWND owner, LPCSTR source, DWORD show);

} // namespace ztwain
