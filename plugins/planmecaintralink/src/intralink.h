// The Planmeca intra-oral sensor plug-in: a bridge to the host program
// planmecahost, which announces each finished image with WM_USER 301 and
// the image on the clipboard. A floating sensor window, caption high, holds
// the button that switches the sensor on and off.
#pragma once

#include "sensor_driver.h"
#include "win/types.h"

namespace planmecaintralink {

inline constexpr char kSensorClass[] = "ZWDIDAPIClass";
inline constexpr char kHostClass[] = "DidApiSvrClass";
inline constexpr char kSettings[] = "ZWDIDAPI.INI";

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);

void Attach(HINSTANCE module);
void Detach();

// The plug-in's module (its resources).
HINSTANCE ModuleInstance();
// The sensor window, null when none.
HWND SensorWindow();
// Whether the plug-in holds a reference on the host's library.
bool HoldsHost();

} // namespace planmecaintralink
