// sidexispanolink: the panoramic plug-in of panoramic type 3, loaded for one
// acquisition through the host program sidexishost.
#pragma once

#include "win/types.h"

namespace sidexispanolink {

void Attach(HINSTANCE module);
void Detach();

// ZWDGPF100: initialise, grab, release; the image block (the caller's) or 0.
HGLOBAL AcquirePano(HWND owner);
// ZWDGPF101: the host has no exposure data; the destination is left as it is.
DWORD CopyExposureData(void* destination, DWORD size);

} // namespace sidexispanolink
