// The Digora phosphor-plate plug-in (device type 8): a bridge to the
// scanner's server "Dsi16Svr.exe". The server leaves its replies in its
// window text, announces events by message 2258 and writes each plate as
// "digora.bmp" beside the plug-in; a small floating status window shows the
// scanner's state.
#pragma once

#include <optional>
#include <string>

#include "digora_reply.h"
#include "win/types.h"

namespace phosphorlink {

inline constexpr char kStatusClass[] = "phosphorlink";
inline constexpr char kServerClass[] = "DigoraSvrClass";
inline constexpr UINT kDsdEvent = 2258;
inline constexpr int kEventImage = 1, kEventCalibrated = 2, kEventSetUp = 3;
inline constexpr DWORD kSessionFlags = 31, kDialogFlags = 15;
inline constexpr char kImageFile[] = "digora.bmp";
inline constexpr char kTestImageFile[] = "digora_test.bmp";

DWORD InitRVGMemory(HWND owner);
DWORD FreeRVGMemory();
DWORD InitRVGAcquiry(DWORD configuration_word);
DWORD StartRVGAcquiry();
DWORD TestRVGAcquiry();
HGLOBAL GetRVGBufferHandle();
DWORD StopRVGAcquiry();
DWORD GrabRVGPCIImage(HWND view);
DWORD DigoraConfigDlg(HWND owner);

void Attach(HINSTANCE module);
void Detach();

// What the session and the configuration dialog share.
HINSTANCE ModuleInstance();
HWND StatusWindow();
std::string GetModuleFolder();           // the plug-in's folder, with a trailing backslash
std::string IniPath();                   // "digora.ini" there
bool ConnectServer();                    // 1 when the server window is known
bool ServerAlive();
void CloseServer();                      // "XrayClose", WM_CLOSE
LRESULT SendCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "dsdGetScannerStatus" and its reply; nothing when the status is not valid.
std::optional<DsdStatus> GetScannerStatus();
// The text of error 2..14 as `window`'s text; other codes show nothing.
void ShowDsdError(HWND window, LRESULT code);
// "dsdInitialize" for the notification window; an error shows in `error_window`.
bool OpenDsdSession(HWND notify, HWND error_window, DWORD flags);
// The text of event 1..6; empty for others.
std::string EventText(WPARAM event);

} // namespace phosphorlink
