// sidexislink: the sensor plug-in of device type 9. It acquires only on the
// panel's grab button, through the host program sidexishost, and keeps the
// image until ordinal 10 hands it over.
#pragma once

#include "win/types.h"

namespace sidexislink {

void Attach(HINSTANCE module);
void Detach();

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD GrabRVGPCIImage(HWND view);

} // namespace sidexislink
