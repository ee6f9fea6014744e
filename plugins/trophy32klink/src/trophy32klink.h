// trophy32klink: the sensor plug-in of device types 1-3 (the RVG 32000
// interface cards), a bridge to the outside server "Rvg32016.exe" of the
// plug-in's own folder. Every entry is one "|"-separated command whose
// answer is the entry's result; images and the full-mouth sheet go to the
// sensor unit's own monitor through the clipboard.
#pragma once

#include "win/types.h"

namespace trophy32klink {

void Attach(HINSTANCE module);
void Detach(); // "XrayClose", then WM_CLOSE to the server

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
DWORD SetMonitorSource(DWORD source);
DWORD SetPatientName(const char* name);
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD DisplayImage(HGLOBAL image, DWORD display_mode16, DWORD field252, DWORD field256_16,
                   DWORD field260_16, const void* record, const BYTE* lut256, DWORD last16);
DWORD PrepareModePlanche();
DWORD AddPlancheImage(DWORD, DWORD, DWORD, DWORD, DWORD);
HGLOBAL SnapFrame(DWORD capture_mode16);
DWORD SetRvgConfig(DWORD device_type16, DWORD card_type16, DWORD io_base16, DWORD interrupt16,
                   DWORD interlace, DWORD monitor_frequency16);
DWORD DisplayDIBImage(HGLOBAL image, DWORD display_mode16, DWORD field252, DWORD field256_16,
                      DWORD field260_16, const void* record, const BYTE* lut256, DWORD last16);
DWORD AddDibToStatus(HGLOBAL thumbnail, DWORD slot16, const BYTE* lut256);

// The last command formatted (for tests).
const char* LastCommand();

} // namespace trophy32klink
