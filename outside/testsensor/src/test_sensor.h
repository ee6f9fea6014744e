// The test sensor: a bridge on the device server kit to the sensor
// simulator, exporting the sensor entries 2-7, 10, 14, 18 and 34. The same
// code is installed under every file name the workstation loads for the
// outside sensor libraries.
#pragma once

#include "sensor_driver.h"
#include "win/types.h"

namespace testsensor {

// The words between this plug-in and the simulator ("Word" or "Word|hex").
DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
DWORD GetRVGBufferLinearAdress();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);
DWORD GetImageLevel(BYTE* level);
// Ordinal 30: the sensor's own set-up box, modal over `owner`; 1.
DWORD ConfigDialog(HWND owner);

// The module's attach and detach: keep the module, load the texts; close
// the simulator link ("XrayClose", then WM_CLOSE).
void Attach(HINSTANCE module);
void Detach();

} // namespace testsensor
