/*
 * Switches the capture dialog between running video and a frozen picture. SetLiveState drops
 * requests for the current state; ApplyLiveState does the switch through go_live or freeze, after
 * which the host buttons and panel are brought up to date. Two settings cut across both
 * directions: CameraDllSelected picks camera library calls over Video for Windows messages, and
 * CamNum adds the digital camera's own settings.
 */
#include "live_state.h"

#include <cstring>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_dialog.h"
#include "capture_format.h"
#include "geometry.h"
#include "grabs.h"
#include "library_state.h"
#include "settings_panel.h"
#include "win/user.h"
#include "win/vfw.h"

namespace camcapture {
namespace {

// A value other than 1 or 2 selects automatic balance.
void white_balance(int light) {
    if (light == 2) DCAMWbExt();
    else if (light == 1) DCAMWbInt();
    else DCAMWbAuto();
}

// `start_stop` governs only RunVideo here; the camera settings and windows are handled either way.
void go_live(HWND dialog, bool start_stop, const CAPDRIVERCAPS& caps) {
    LibraryState& lib = library();
    VucamSettings& s = settings();
    HWND video = lib.VideoWindow;
    const bool vfw = !lib.CameraDllSelected;
    free_frozen_image(dialog);
    if (vfw && s.CamNum) {
        // Restored only when both sides are nonzero, and before GetCaptureSize is asked for the
        // size below.
        if (s.LastFormatX && s.LastFormatY) SetCaptureFormat(video, s.LastFormatX, s.LastFormatY);
        NormalizeVideoFormat(video);
    }
    int width = 768, height = 576;
    GetCaptureSize(video, width, height);
    set_prop(dialog, PropFrameWidth, width);
    set_prop(dialog, PropFrameHeight, height);
    if (vfw) FrameMemClear();
    if (s.CamNum) s.Lamp = 1;
    SetNonInterlaced(1);
    if (s.CamNum) {
        SetVideoScheme(2);
        SetCompOutput(0);
        SetYCOutput(1);
        DCAMSetAutoShutter(static_cast<int>(video.value));
        DCAMLive();
        white_balance(s.Light);
        DCAMInversionDG(s.Mirror);
        DCAMSetAutoFocus(s.AutoFocus);
        if (s.AutoFocus) DCAMSetFocus(0);
        SetOff(static_cast<float>(s.PedalSensibility));
        SetOffAuto(s.AutoLightOff);
        SetEblouissement(1);
        SetExpositionDuration(0);
        GelNonInterlaced(1);
        SyncSettingsPanelButtons();
        // Posted, not sent, so go_live does not wait for the panel to handle the command.
        if (s.AutoFocus && lib.SettingsPanel) PostMessage(lib.SettingsPanel, WM_COMMAND, 105, 0);
    } else {
        SetVideoScheme(1);
        SetCompOutput(1);
        SetYCOutput(0);
    }
    if (video) {
        if (!vfw) {
            if (lib.UsbBackendSelected) DCAMInversionDG(s.Mirror);
            // Preview is the fallback when the overlay message returns 0. Its rate is in
            // milliseconds, so 20 asks for up to 50 frames a second.
            if (start_stop) RunVideo();
        } else if (!SendMessage(video, WM_CAP_SET_OVERLAY, caps.fHasOverlay, 0)) {
            SendMessage(video, WM_CAP_SET_PREVIEWRATE, 20, 0);
            SendMessage(video, WM_CAP_SET_PREVIEW, TRUE, 0);
        }
        DCAMLive();
        ShowWindow(video, SW_SHOW);
    }
    if (HWND still = still_child(dialog)) ShowWindow(still, SW_HIDE);
}

// With CamNum set, the camera library's video is stopped whatever `start_stop` says; without it,
// `start_stop` decides.
void freeze(HWND dialog, bool start_stop, const CAPDRIVERCAPS& caps) {
    LibraryState& lib = library();
    VucamSettings& s = settings();
    HWND video = lib.VideoWindow;
    const bool vfw = !lib.CameraDllSelected;
    const auto stop_preview = [&] {
        if (caps.fHasOverlay) SendMessage(video, WM_CAP_SET_OVERLAY, FALSE, 0);
        else SendMessage(video, WM_CAP_SET_PREVIEW, FALSE, 0);
    };
    if (video) {
        if (s.CamNum) {
            if (!vfw) {
                StopVideo();
            } else {
                // The frame is grabbed while the preview still runs and before DCAMFreeze.
                SendMessage(video, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
                // The hidden video needs no preview while frozen.
                stop_preview();
            }
            DCAMFreeze();
            s.Lamp = 0;
            if (!vfw) GrabCameraFrame(dialog);
            if (HWND still = still_child(dialog)) {
                SetWindowPos(still, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
                UpdateWindow(still);
            }
            ShowWindow(video, SW_HIDE);
            if (lib.SettingsPanel) CheckDlgButton(lib.SettingsPanel, 103, s.Lamp ? BST_CHECKED : BST_UNCHECKED);
        } else if (!vfw) {
            if (start_stop) StopVideo();
            GrabCameraFrame(dialog);
        } else {
            stop_preview();
            // The clipboard route is left out in both card modes, which only grab a frame.
            // FrameCallback makes a still from such a frame unless StvCardMode is set.
            if (!lib.CameraCardMode && !lib.StvCardMode) GrabViaClipboard(dialog);
            else SendMessage(video, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
        }
        LayoutCaptureWindow(dialog);
        SetVideoScheme(3);
        SetCompOutput(0);
        SetYCOutput(1);
    }
    // Raises the still after the layout above, and also covers a dialog without a video window.
    // The flags make SetWindowPos ignore the zero position and size.
    if (HWND still = still_child(dialog)) {
        SetWindowPos(still, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(still);
    }
    if (video) ShowWindow(video, SW_HIDE);
}

}  // namespace

// Neither compares nor updates LiveState, so a direct call can reapply the present state.
void ApplyLiveState(HWND dialog, bool live, bool start_stop) {
    LibraryState& lib = library();
    set_prop(dialog, PropLive, live ? 1 : 0);
    // Stays zeroed with the camera library or without a video window, which reads as no overlay.
    CAPDRIVERCAPS caps{};
    if (!lib.CameraDllSelected && lib.VideoWindow)
        SendMessage(lib.VideoWindow, WM_CAP_DRIVER_GET_CAPS, sizeof caps, reinterpret_cast<LPARAM>(&caps));
    if (live) go_live(dialog, start_stop, caps);
    else freeze(dialog, start_stop, caps);
}

void SetLiveState(HWND dialog, bool live, bool start_stop) {
    LibraryState& lib = library();
    if (live == lib.LiveState) return;
    ApplyLiveState(dialog, live, start_stop);
    UpdateHostButtons(dialog, live);
    // Only the live direction needs this, as freeze does its own layout when there is a video
    // window.
    if (live) LayoutCaptureWindow(dialog);
    if (HWND panel = host_panel(dialog); panel && IsWindow(panel)) {
        InvalidateRect(panel, nullptr, TRUE);
        UpdateWindow(panel);
    }
    // Written last, so code that runs during the switch still sees the old state here; PropLive
    // already holds the new one.
    lib.LiveState = live;
}

}  // namespace camcapture
