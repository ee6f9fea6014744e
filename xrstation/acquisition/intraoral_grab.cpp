// The manual intra-oral grab: a frame snapped from the capture card or the
// parallel interface, or the plug-in's own grab under its wait dialog when
// the sensor has no trigger cable.
#include "acquired_image.h"
#include "acquisition_config.h"
#include "acquisition_panel.h"
#include "acquisition_sources.h"
#include "video_binding.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/input.h"
#include "win/message_box.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kCameraButton = 106; // command bar
constexpr int kCardOfCamera = 4;

bool driver_without_cable() {
    return DriverModeOn && !TriggerCable;
}

// The plug-in's wait window goes while our windows are locked (disabled), so
// the activation leaves for a window that takes it (the backdrop) or none,
// and the keyboard with it: given back to the window that had it.
void give_back_activation(HWND before) {
    if (!before || GetActiveWindow() == before) return;
    if (IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before)) SetActiveWindow(before);
}

// Card and parallel modes: the frame snapped now; null when none came.
HGLOBAL snap_frame() {
    WorkstationContext& c = *Context;
    std::uint16_t mode = static_cast<std::uint16_t>(c.sensorOption);
    if (CardModeOn) {
        if (SensorType == 1) mode = c.sensorOption ? 3 : 2;
        if (SensorType == 3) mode = 4;
        if (CaptureCard == kCardOfCamera) {
            if (HWND camera = GetVideoWindow()) {
                DestroyWindow(camera);
                if (c.commandBarWindow) CheckDlgButton(c.commandBarWindow, kCameraButton, 0);
            }
        }
        c.monitorLive = 1;
        DrvSetMonitorSource(1);
    } else {
        // The parallel interface reads its snap mode from the viewer's handle.
        const HWND viewer = c.viewerWindow;
        mode = static_cast<std::uint16_t>(viewer.value & 0xFFFF);
    }
    return DrvSnapFrame(mode);
}

} // namespace

bool PanelKeepsGrabButton() {
    if (SensorType == 16 || CardModeOn || ParallelModeOn) return true;
    if (!driver_without_cable()) return false;
    switch (SensorType) {
    case 7:
    case 8:
    case 10:
    case 12:
    case 15:
        return false;
    default:
        return true;
    }
}

int GrabIntraoralImage(HWND, HWND target, int orientation) {
    if (!Context) return 0;
    Context->acquiredExtraOral = 0;
    if (!CardModeOn && !ParallelModeOn && !driver_without_cable()) return 0;
    LastAcquisitionTest = 0;
    if (CardModeOn || ParallelModeOn) {
        if (HGLOBAL dib = snap_frame()) {
            LastAcquisitionTest = 1;
            TakeAcquiredImage(orientation, 0, 0, dib);
        }
    } else {
        const HWND active = GetActiveWindow();
        LockToolWindows(1);
        LastAcquisitionTest = DrvGrabRVGPCIImage(target);
        if (LastAcquisitionTest) {
            TakeAcquiredImage(orientation, 0, 0, HGLOBAL());
            // A grab whose image the plug-in then could not hand over took nothing.
            if (!Context->acquiredDib) LastAcquisitionTest = 0;
        }
        LockToolWindows(0);
        give_back_activation(active);
    }
    if (!LastAcquisitionTest) return 0;
    if (ReadSettingInt("Radios", "Bip")) MessageBeep(MB_ICONASTERISK);
    LastAcquisitionTest = 0;
    return 1;
}
