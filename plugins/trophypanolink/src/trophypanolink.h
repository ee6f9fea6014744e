// trophypanolink: the panoramic plug-in of the Digipan unit, a bridge to the
// outside server "zwdgp16.exe" of the plug-in's own folder.
#pragma once

#include "win/types.h"

namespace trophypanolink {

void Attach(HINSTANCE module);
void Detach(); // closes the server
HINSTANCE ModuleInstance();

// ZWF1: one acquisition, modally; the image or 0.
HGLOBAL Acquire(HWND owner);
// ZWF2: the kept exposure data, at most `size` of its 60 bytes; 1.
DWORD CopyExposureData(void* destination, DWORD size);
// ZWF30: dialog 102; 1 when saved.
DWORD ConfigDialog(HWND owner);

} // namespace trophypanolink
