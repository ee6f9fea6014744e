// The USB camera back-end: the dispatch routes the camera operations here
// when "DigicamUsb.dll" is in the system folder. Its video window ("zwVideo-
// Rend", a child of the capture window) runs a 1 ms thread timer that takes
// each new frame while video runs, shows it (overlay, DrawDib or GDI),
// follows the freeze button on the camera head and reconnects the camera
// when it is plugged in again.
#pragma once

#include <cstddef>
#include <string_view>

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture::usb {

inline constexpr const char* kVideoWindowClass = "zwVideoRend";
inline constexpr int kVideoWindowId = 1000;
// Ticks without grabbing after the memory card dialog closes.
inline constexpr int kCardDialogPauseTicks = 50;
// Largest frame side the back-end accepts from the camera.
inline constexpr int kMaxFrameSide = 4096;

// The video window's class goes with the module that registered it.
void UnregisterUsbVideoClass(HINSTANCE module);

// Dispatch operations.
int OpenUsbCamera(HWND parent);
int CloseUsbCamera();
int AttachUsbVideoWindow(HWND window);
int RunUsbVideo();
int StopUsbVideo();
int ShowUsbSourceDialog(HWND owner);
int ShowUsbFormatDialog(HWND owner);
int GetUsbFrameHeader(BITMAPINFOHEADER* header);
// Copies the frame as 24-bit rows, never more than the image size the last
// `GetUsbFrameHeader` reported; 0 without a frame.
int CopyUsbFrameRgb(BYTE* pixels);
int SetUsbMirror(int mirror);
int UsbMirror();

// Operations of the capture window, the settings panel and the entry.
bool IsUsbCameraInstalled();
// A valid window enables the head button's notice; anything else clears it.
int SetUsbButtonTarget(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// " Version %d.%d - Protocol %d.%d - T: %d - DCam %02X.%02X" into `buffer`;
// 0 (buffer untouched) when the camera gives no answer.
int FormatUsbFirmwareText(char* buffer, std::size_t size);
HWND GetUsbVideoWindow();
void MoveUsbOverlay();
void MoveUsbOverlayTo(const RECT& screen_rect);
POINT PointFromMessage(LPARAM lparam);
void ClearNoParentNotify(HWND window);
// Appends to the edit control of the "DBWin" window titled "Debug
// Messages", when there is one; a leading "\n" becomes "\r\n".
void TraceToDebugWindow(std::string_view text);

// The memory card dialog: no grabs while it is open, and none for
// `kCardDialogPauseTicks` ticks after it closes.
void SetUsbCardDialogOpen(bool open);

// 1 when the camera head's button is reported (firmware 1.31 and later as
// the camera counts it).
int UsbFirmwareSupportsButton();

// The frame block and header for the camera's present format (1), or
// none (0); freeing also releases the overlay.
int PrepareUsbFrameBuffers();
void FreeUsbFrameBuffers();

// One tick of the video window's timer: grab, button, reconnection.
void UsbFrameTick();

// What the back-end holds, for its callers' checks.
struct UsbStatus {
    bool connected = false, live = false, grabbing = false, automatic = false, overlay = false;
    bool notice_enabled = false;
    int pause_ticks = 0;
    DWORD last_state = 0;
    BYTE firmware_major = 0, firmware_minor = 0;
    UINT_PTR timer = 0;
    int width = 0, height = 0;
    DWORD length = 0;
    const BYTE* pixels = nullptr;
    BITMAPINFOHEADER header{};
};
UsbStatus UsbBackendStatus();

} // namespace camcapture::usb
