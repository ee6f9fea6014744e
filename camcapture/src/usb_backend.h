// The USB camera back-end's entry points that the dispatch routes to. They
// do nothing yet beyond keeping the mirror; the back-end itself comes later.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture::usb {

int SetUsbMirror(int mirror);
int UsbMirror();
int OpenUsbCamera(HWND window);
int CloseUsbCamera();
int AttachUsbVideoWindow(HWND window);
int RunUsbVideo();
int StopUsbVideo();
int ShowUsbSourceDialog(HWND window);
int ShowUsbFormatDialog(HWND window);
int GetUsbFrameHeader(BITMAPINFOHEADER* header);
int CopyUsbFrameRgb(BYTE* pixels);
HWND GetUsbVideoWindow();
// The camera-head button's notice target (window 0: none).
int SetUsbButtonTarget(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The camera's version text ("" when it gives none).
const char* FormatUsbFirmwareText();
void MoveUsbOverlay();
void MoveUsbOverlayTo(const RECT& screen_rect);

}  // namespace camcapture::usb
