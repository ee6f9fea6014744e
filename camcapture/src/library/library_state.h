// The camera library's process-wide state: one capture dialog at a time,
// living as long as the library is loaded.
#pragma once

#include "win/types.h"
#include "win/vfw.h"

namespace camcapture {

// Room for the library's paths, terminator included.
inline constexpr int kPathRoom = 261;

struct LibraryState {
    HINSTANCE module{};
    bool WindowsNtFlag = false;
    bool UsbBackendSelected = false;  // "DigicamUsb.dll" in the system folder at attach
    bool CameraDllSelected = false;   // "digicam.dll" there, or the USB back-end
    char HardwareIniPath[kPathRoom] = {};
    HWND CaptureDialog{};
    HWND VideoWindow{};
    int CaptureDriverIndex = 10;  // 10: no driver connected
    bool CameraCardMode = false;
    bool StvCardMode = false;

    HMODULE avicap{};
    CapCreateCaptureWindowProc capCreateCaptureWindow = nullptr;
    CapGetDriverDescriptionProc capGetDriverDescription = nullptr;
    HMODULE msvfw{};
    DrawDibOpenProc DrawDibOpen = nullptr;
    DrawDibCloseProc DrawDibClose = nullptr;
    DrawDibDrawProc DrawDibDraw = nullptr;

    bool LiveState = false;
    bool PedalToggled = false;
    bool UsbOwnToggle = false;  // command 102's own head-button notice is ignored once
    bool FirstShow = true;
    HMENU LanguageMenu{};
    HWND SettingsPanel{};
    bool SkinnedLook = true;
    bool SizingByHeight = false;
    // The live drag: the dialog's window rectangle and the cursor's offset
    // from its top-left corner.
    RECT DragRect{};
    POINT DragOffset{};
};

LibraryState& library();

struct FrameFormat {
    int FrameWidth = 768;
    int FrameHeight = 568;
    int CropX = 32;
    int CropY = 10;
    int CroppedWidth = 736;
    int CroppedHeight = 558;
};

FrameFormat& frame_format();

// The camera format for heights of 144, 288 or 576 lines, else the other
// format; the width is not looked at.
void SetFrameFormat(int width, int height);

}  // namespace camcapture
