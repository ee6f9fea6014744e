// trophypclink: the sensor plug-in of device type 5 (the RVG PC interface),
// a bridge to the outside server "RvgPcSvr.exe" of the plug-in's own
// folder. Every entry is one blank-separated command; the image comes from
// the clipboard when the server says it is there; the manual grab waits
// under "WAITXRAY". The server is never closed.
#pragma once

#include "win/types.h"

namespace trophypclink {

void Attach(HINSTANCE module);

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);

} // namespace trophypclink
