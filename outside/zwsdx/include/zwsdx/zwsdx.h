// The Sidexis bridge library zwsdx.dll as the host program sees it: five
// entries, linked when the host loads. An acquisition hands over a header
// block (a 40-byte bitmap header, then a 256-entry palette for 8 bits per
// pixel) and a pixel block (bottom-up rows padded to 4 bytes), both in
// moveable memory that the caller then owns.
#pragma once

#include "win/types.h"

namespace zwsdx {

enum AcquisitionKind : int { kIntraOral = 1, kPanoramic = 2, kThirdKind = 3 };

// The stand-in's window, present while the library is initialised: "sim ..."
// texts drive it, WM_GETTEXT reads its log.
inline constexpr char kSimulatorClass[] = "ZwSdxSimClass";
// The modal acquisition window and the settings window.
inline constexpr char kAcquireClass[] = "ZwSdxAcquireClass";
inline constexpr char kConfigureClass[] = "ZwSdxConfigClass";
// The stand-in's settings, in the Windows folder.
inline constexpr char kSettings[] = "ZWSDXSIM.INI";

} // namespace zwsdx

extern "C" {
int WINAPI ZWSDX_Initialize(const char* caller);
int WINAPI ZWSDX_Uninitialize(const char* caller);
int WINAPI ZWSDX_SetType(int kind);
int WINAPI ZWSDX_Acquire(HWND owner, HGLOBAL* header, HGLOBAL* pixels);
int WINAPI ZWSDX_Configure(HWND window);
}
