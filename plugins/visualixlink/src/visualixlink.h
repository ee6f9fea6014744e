// The Visualix sensor plug-in (device type 7): a bridge to the card's server
// "visualixlink.exe", which hands each image over by WM_COPYDATA to a small
// floating sensor window; the window also holds the button that switches
// the sensor on and off.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace visualixlink {

inline constexpr char kSensorClass[] = "visualixlinkClass";
inline constexpr char kServerClass[] = "visualixlinkThunkClass";
inline constexpr ULONG_PTR kImageCopyTag = 13330; // dwData of the image's WM_COPYDATA
inline constexpr UINT kFetchImageMessage = 0x7FFE;
inline constexpr int kMinimumVersion = 300;

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);
DWORD VixConfigDlg(HWND owner);

void Attach(HINSTANCE module);
void Detach();

HINSTANCE ModuleInstance();
HWND SensorWindow();
// What "INSTALLHANDLER" asks the server to fill; the card version word
// stays 0 since another process cannot write here.
std::uint16_t CardVersionWord();

} // namespace visualixlink
