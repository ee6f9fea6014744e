/*
 * Answers the USB entry points with fixed results (0, a null window or an empty text) and keeps
 * one piece of state, the mirror value, shared by its setter and getter.
 */
#include "usb_backend.h"

namespace camcapture::usb {
namespace {
int g_mirror = 0;
}

int SetUsbMirror(int mirror) {
    g_mirror = mirror;
    return 1;
}
int UsbMirror() { return g_mirror; }
int OpenUsbCamera(HWND) { return 0; }
int CloseUsbCamera() { return 0; }
int AttachUsbVideoWindow(HWND) { return 0; }
int RunUsbVideo() { return 0; }
int StopUsbVideo() { return 0; }
int ShowUsbSourceDialog(HWND) { return 0; }
int ShowUsbFormatDialog(HWND) { return 0; }
// Leaves `header` unwritten, so the caller must test the 0 first.
int GetUsbFrameHeader(BITMAPINFOHEADER*) { return 0; }
int CopyUsbFrameRgb(BYTE*) { return 0; }
HWND GetUsbVideoWindow() { return nullptr; }
int SetUsbButtonTarget(HWND, UINT, WPARAM, LPARAM) { return 0; }
const char* FormatUsbFirmwareText() { return ""; }
void MoveUsbOverlay() {}
void MoveUsbOverlayTo(const RECT&) {}

}  // namespace camcapture::usb
