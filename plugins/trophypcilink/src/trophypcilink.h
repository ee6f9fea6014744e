// trophypcilink: the sensor plug-in of device type 11 (the RVG sensor on
// its PCI card), a bridge to the suite's host "trophypcihost.EXE" of the
// plug-in's own folder. A hidden window of its own ("RVGTHDClass") receives
// the host's notices: 301 an image is on the clipboard (it is kept until
// taken), 302 the sensor timed out, 303 a sensor error.
#pragma once

#include "win/types.h"

namespace trophypcilink {

inline constexpr char kBridgeClass[] = "RVGTHDClass";
inline constexpr char kWaitCaption[] = "-- ATTENTE DES RAYONS X ...";

void Attach(HINSTANCE module);
void Detach();

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
DWORD GetRVGBufferLinearAdress();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);

} // namespace trophypcilink
