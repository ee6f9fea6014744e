// "camcapture.DLL": the attach entry and the exports F2 to F18 (ordinal n
// is export Fn).
#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "frozen_image.h"
#include "hardware_probe.h"
#include "image_transfer.h"
#include "library_state.h"
#include "overlay_renderer.h"
#include "usb_backend.h"
#include "win/system_info.h"
#include "win/user.h"
#include "zw/module.h"

using namespace camcapture;

namespace {

// The button in the host's panel that F10 keeps in step with the live state.
constexpr int kLiveButton = 102;

// On attach the state is reset before anything is stored in it, and the NT flag is set before the
// back-end is chosen. Returning FALSE when the still class cannot be registered makes the load of
// the DLL fail. On detach the window classes and the overlay renderer go before the libraries are
// released.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    LibraryState& lib = library();
    if (reason == DLL_PROCESS_ATTACH) {
        lib = LibraryState{};
        lib.module = instance;
        OSVERSIONINFO version{};
        // GetVersionEx fails unless the structure's size has been filled in.
        version.dwOSVersionInfoSize = sizeof version;
        GetVersionEx(&version);
        lib.WindowsNtFlag = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
        ChooseBackendAndHardwareFile();
        if (!RegisterStillClass(instance)) return FALSE;
        usb::SetOverlayRenderer(&usb::DirectDrawOverlay());
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterStillClass(instance);
        usb::UnregisterUsbVideoClass(instance);
        usb::SetOverlayRenderer(nullptr);
        ReleaseLibraries();
    }
    return lib.module ? TRUE : FALSE;
}

}  // namespace

int F2(HWND) { return ProbeCaptureDrivers(); }

int F3(int) {
    ReleaseLibraries();
    return 1;
}

// Returns the video window, not the dialog; F18 gives the dialog.
HWND F4(HWND parent) {
    if (!CreateCaptureDialog(parent)) return nullptr;
    return library().VideoWindow;
}

// Ends the live state while the dialog still exists, then destroys it and clears the handle.
// Returns 1 even when there was no dialog.
int F5(int) {
    LibraryState& lib = library();
    if (HWND dialog = lib.CaptureDialog) {
        SetLiveState(dialog, false, true);
        DestroyWindow(dialog);
        lib.CaptureDialog = nullptr;
    }
    return 1;
}

// Reports a pedal press. Normally the report clears the flag and re-arms the pedal, so one press
// is reported once; with the USB camera the flag stays set until F10 clears it.
WORD F6() {
    LibraryState& lib = library();
    if (!settings().PedalFeatureOn) return 0;
    if (lib.UsbBackendSelected) return lib.PedalToggled ? 1 : 0;
    if (!lib.PedalToggled) return 0;
    ReArmPedalEvent();
    lib.PedalToggled = false;
    return 1;
}

// Both sizes are optional and are zeroed first, so a call without a dialog leaves 0 x 0. While
// live, the old frozen image is freed before a new one is taken; otherwise the present one is
// exported again.
HGLOBAL F7(int, WORD* width, WORD* height) {
    LibraryState& lib = library();
    if (width) *width = 0;
    if (height) *height = 0;
    HWND dialog = lib.CaptureDialog;
    if (!dialog) return nullptr;
    if (lib.LiveState) {
        free_frozen_image(dialog);
        SetLiveState(dialog, false, true);
    }
    return ExportFrozenImage(frozen_image(dialog), false, width, height);
}

int F8(int) { return 0; }

// The value goes straight to ShowWindow, so 0 hides the dialog; any other value also has it
// repainted.
int F9(int show) {
    if (HWND dialog = library().CaptureDialog) {
        ShowWindow(dialog, show);
        if (show) InvalidateRect(dialog, nullptr, TRUE);
    }
    return 1;
}

int F10(int live) {
    LibraryState& lib = library();
    // With the USB camera the first call after a pedal press only clears the flag and returns 0,
    // leaving the live state as it was.
    if (lib.UsbBackendSelected && lib.PedalToggled) {
        lib.PedalToggled = false;
        return 0;
    }
    HWND dialog = lib.CaptureDialog;
    if (!dialog) return 0;
    if (HWND panel = host_panel(dialog); panel && IsWindow(panel))
        CheckDlgButton(panel, kLiveButton, live ? BST_CHECKED : BST_UNCHECKED);
    SetLiveState(dialog, live != 0, true);
    return 1;
}

// Unlike F7 it ends the live state without asking whether it was on, and reports no size.
HGLOBAL F11() {
    HWND dialog = library().CaptureDialog;
    if (!dialog) return nullptr;
    SetLiveState(dialog, false, true);
    return ExportFrozenImage(frozen_image(dialog), true, nullptr, nullptr);
}

int F12(HGLOBAL image) { return TakeStill(image); }

// An image of exactly the frame size takes the native path, any other size the general one; a
// height of 0 is refused.
int F13(HGLOBAL buffer, WORD width, WORD height) {
    if (height == 0) return 0;
    const FrameFormat& f = frame_format();
    if (width == f.FrameWidth && height == f.FrameHeight) return ImportRgbNative(buffer, width, height);
    return ImportRgbImage(buffer, width, height);
}

// Hands back the caller's own handle whether or not the import worked.
HGLOBAL F14(HGLOBAL buffer, WORD width, WORD height) {
    ImportRgbImage(buffer, width, height);
    return buffer;
}

// F15 to F17 do nothing, but keep their ordinals and parameter lists for callers that bind to
// them.
int F15(int, int, int, int, int, int) { return 0; }
void F16(int) {}
void F17(int, int, int, int, int, int) {}
HWND F18() { return library().CaptureDialog; }

ZW_MODULE_EXPORTS(
    {2, "F2", (void*)&F2},
    {3, "F3", (void*)&F3},
    {4, "F4", (void*)&F4},
    {5, "F5", (void*)&F5},
    {6, "F6", (void*)&F6},
    {7, "F7", (void*)&F7},
    {8, "F8", (void*)&F8},
    {9, "F9", (void*)&F9},
    {10, "F10", (void*)&F10},
    {11, "F11", (void*)&F11},
    {12, "F12", (void*)&F12},
    {13, "F13", (void*)&F13},
    {14, "F14", (void*)&F14},
    {15, "F15", (void*)&F15},
    {16, "F16", (void*)&F16},
    {17, "F17", (void*)&F17},
    {18, "F18", (void*)&F18},
)
ZW_MODULE_ENTRY(DllMain)
