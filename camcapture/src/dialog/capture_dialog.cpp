/*
 * Drives the capture dialog: it opens the video back-end, switches between live video and a frozen
 * picture, and carries out the menu, button, pedal and mouse commands. Messages arrive in
 * CaptureDlgProc, which handles window behaviour itself and hands commands to on_command; commands
 * unknown there are posted to the host panel. The panel's live button holds the requested state,
 * and SetLiveState is then called to make the video follow it. The still child paints the image
 * that the dialog owns through a window property. LibraryState and the settings are shared by all
 * handlers, and teardown undoes the setup in an order that keeps the video window and camera DLL
 * available until their last use.
 */
#include "capture_dialog.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "camera_dispatch.h"
#include "camera_settings.h"
#include "capture_format.h"
#include "capture_menus.h"
#include "frame_memory.h"
#include "frame_ops.h"
#include "frozen_image.h"
#include "geometry.h"
#include "grabs.h"
#include "library_state.h"
#include "packed_dib.h"
#include "settings_panel.h"
#include "usb_backend.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/vfw.h"

namespace camcapture {
namespace {

constexpr int kLiveButton = 102;
constexpr const char* kDrawDibProp = "zwcap.drawdib";

bool usb() { return library().UsbBackendSelected; }

// The property can outlast the panel's window, so the handle is checked before use. Callers get
// either a usable window or null.
HWND live_host_panel(HWND dialog) {
    HWND panel = host_panel(dialog);
    return panel && IsWindow(panel) ? panel : HWND{};
}

// Changes only the check mark. CheckDlgButton sends no click, so callers switch the video
// themselves.
void check_live_button(HWND dialog, bool on) {
    if (HWND panel = live_host_panel(dialog)) CheckDlgButton(panel, kLiveButton, on ? BST_CHECKED : BST_UNCHECKED);
}

// Without a host panel this is false, which the callers treat as a request for the frozen state.
bool live_button_checked(HWND dialog) {
    HWND panel = live_host_panel(dialog);
    return panel && IsDlgButtonChecked(panel, kLiveButton) == BST_CHECKED;
}

void focus_host_panel(HWND dialog) {
    if (HWND panel = live_host_panel(dialog)) SetFocus(panel);
}

// Selects connector 1 and keeps the call's return value, which is handed back to SetConnector when
// the dialog is torn down.
void keep_connector() {
    if (settings().CamNum && dispatch().CameraDllVersion < 2) dispatch().saved_connector = SetConnector(1);
}

std::string model_caption() { return settings().CamNum ? "GLIMRA - PC" : "GLIMRA"; }

// InitCaptureDialog.
bool init_capture_dialog(HWND dialog) {
    LibraryState& lib = library();
    ReadVucamSettings();
    HWND still = GetDlgItem(dialog, kStillChildId);
    set_prop(dialog, PropStillChild, static_cast<LONG_PTR>(still.value));
    // The still child needs this link to find the frozen image and the live flag when it paints.
    if (still) set_prop(still, PropDialog, static_cast<LONG_PTR>(dialog.value));
    set_prop(dialog, PropLive, 0);
    set_prop(dialog, PropFrameWidth, 768);
    set_prop(dialog, PropFrameHeight, 576);
    RemoveProp(dialog, MAKEINTATOM(PropFrozenImage));
    const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
    // The window is made larger than the picture by its frame and caption. With an 8-pixel frame
    // and a 23-pixel caption it becomes 784 x 615.
    SetWindowPos(dialog, nullptr, 0, 0, 768 + 2 * frame_x, 576 + GetSystemMetrics(SM_CYCAPTION) + 2 * frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (still) SetWindowPos(still, nullptr, 0, 0, 768, 576, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const bool vfw = !lib.CameraDllSelected;
    if (vfw) {
        if (!lib.capCreateCaptureWindow) return false;
        lib.VideoWindow = lib.capCreateCaptureWindow("", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 768, 576,
                                                     dialog, kCaptureWindowId);
        // A false result makes WM_INITDIALOG post WM_CLOSE, so a window created before the failure
        // is dealt with in the normal teardown.
        if (!lib.VideoWindow ||
            !SendMessage(lib.VideoWindow, WM_CAP_DRIVER_CONNECT, static_cast<WPARAM>(lib.CaptureDriverIndex), 0))
            return false;
        SendMessage(lib.VideoWindow, WM_CAP_SET_SCALE, TRUE, 0);
        // The driver must be connected by now. Without the camera DLL, CamNum may be reset to 0
        // further down, after this test has used it.
        keep_connector();
    }
    std::string caption = "CAMERA : ";
    const bool pedal = settings().PedalFeatureOn;
    if (!vfw && LoadCameraDll()) {
        lib.VideoWindow = OpenCameraVideo(dialog);
        if (lib.VideoWindow) {
            if (dispatch().CameraModelFlag || usb()) caption += "NOVA Lu-K";
            else caption += model_caption();
            if (usb()) {
                caption += " Usb 2.0";
                char firmware[64] = {};
                // The firmware text is added only when the call reports success.
                if (usb::FormatUsbFirmwareText(firmware, sizeof firmware)) caption += firmware;
                // The USB head's button and the pedal event both arrive as command 2258, so
                // on_pedal serves the two of them.
                if (pedal) usb::SetUsbButtonTarget(dialog, WM_COMMAND, kPedalCommand, 0);
            } else if (pedal) {
                PostMessageOnPedalEvent(dialog, WM_COMMAND, kPedalCommand, 0);
            }
        }
    }
    const auto frame_callback = reinterpret_cast<LPARAM>(&FrameCallback);
    // Three cases follow: no card mode, card mode with a loaded DLL, and card mode whose DLL
    // failed to load. The frame callback is installed only on a Video for Windows window, in the
    // first two cases.
    if (!lib.CameraCardMode) {
        if (!usb()) {
            if (vfw) settings().CamNum = 0;
            if (vfw && lib.VideoWindow) SendMessage(lib.VideoWindow, WM_CAP_SET_CALLBACK_FRAME, 0, frame_callback);
            if (lib.StvCardMode) caption += "VOR4 - PCI";
        }
    } else if (LoadCameraDll()) {
        if (!vfw) lib.VideoWindow = OpenCameraVideo(dialog);
        if (pedal) PostMessageOnPedalEvent(dialog, WM_COMMAND, kPedalCommand, 0);
        if (vfw) {
            if (lib.VideoWindow) SendMessage(lib.VideoWindow, WM_CAP_SET_CALLBACK_FRAME, 0, frame_callback);
            FrameMemClear();
        }
        caption += model_caption();
    } else {
        // Card mode is dropped because its DLL is not available. On the Video for Windows path the
        // driver's name then replaces the whole caption.
        lib.CameraCardMode = false;
        if (vfw && lib.VideoWindow) {
            char name[121] = {};
            SendMessage(lib.VideoWindow, WM_CAP_DRIVER_GET_NAMEA, sizeof name, reinterpret_cast<LPARAM>(name));
            caption = std::string("CAMERA :") + name;
        }
    }
    SetWindowText(dialog, caption.c_str());
    return true;
}

// TeardownCaptureDialog.
void teardown(HWND dialog) {
    LibraryState& lib = library();
    // Freezing comes first, while the video window and the back-end are still there to be stopped.
    SetLiveState(dialog, false, true);
    if (settings().PedalFeatureOn) {
        // Both event sources lose their target, so a late press is not posted to a destroyed
        // dialog.
        PostMessageOnPedalEvent(nullptr, 0, 0, 0);
        usb::SetUsbButtonTarget(nullptr, 0, 0, 0);
    }
    SetVideoScheme(1);
    SetYCOutput(0);
    SetCompOutput(1);
    if (lib.CameraDllSelected) {
        CloseInterfaces();
    } else if (lib.VideoWindow) {
        // The frame callback is removed before capture stops and the driver is disconnected, so no
        // frame is delivered during the rest of the teardown.
        SendMessage(lib.VideoWindow, WM_CAP_SET_CALLBACK_FRAME, 0, 0);
        SendMessage(lib.VideoWindow, WM_CAP_STOP, 0, 0);
        // Puts back the connector saved by keep_connector, under the same conditions, and then
        // marks the saved value as used up with -1.
        if (settings().CamNum && dispatch().CameraDllVersion < 2) SetConnector(dispatch().saved_connector);
        dispatch().saved_connector = -1;
        SendMessage(lib.VideoWindow, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    }
    // Must run before the properties are removed, because the property holds the only handle the
    // dialog keeps to the block.
    free_frozen_image(dialog);
    // The panel is looked up through PropHostPanel, so it has to be destroyed before that property
    // goes.
    if (HWND panel = live_host_panel(dialog)) DestroyWindow(panel);
    for (WORD atom : {PropLive, PropFrameWidth, PropFrameHeight, PropFrozenImage, PropHostPanel, PropStillChild})
        RemoveProp(dialog, MAKEINTATOM(atom));
    lib.VideoWindow = nullptr;
    // The DLL is unloaded after the camera calls above have been made.
    UnloadCameraDll();
    DestroyLanguageMenu();
    WriteVucamSettings();
}

// Command 2258: the pedal or the camera head's button.
void on_pedal(HWND dialog, LPARAM lparam) {
    LibraryState& lib = library();
    // A live-button click on the USB path sets this flag. The next pedal command is then swallowed
    // once, so that the click does not toggle the state a second time.
    if (lib.UsbOwnToggle) {
        lib.UsbOwnToggle = false;
        return;
    }
    if (!settings().PedalFeatureOn || (!usb() && lib.PedalToggled)) return;
    // A USB event carries the new state itself, with 1 meaning live. A pedal carries none, so the
    // button's present state is inverted: checked becomes frozen.
    const bool live = usb() ? lparam == 1 : !live_button_checked(dialog);
    check_live_button(dialog, live);
    if (usb()) {
        // The USB head has already switched itself, so start_stop is false. The other path posts
        // the live-button command, whose handler reads the check mark set just above.
        SetLiveState(dialog, live, false);
        ReArmPedalEvent();
    } else {
        PostMessage(dialog, WM_COMMAND, kLiveButton, 0);
    }
    // While this is set, further presses are ignored off the USB path.
    lib.PedalToggled = true;
    lib.UsbOwnToggle = false;
}

// Commands 101 and 109: mirror or flip the frozen image, freezing first.
void on_mirror_or_flip(HWND dialog, bool mirror) {
    // The button is unchecked first because the live-button command takes the wanted state from
    // it. SendMessage finishes the freeze before the image is fetched below.
    check_live_button(dialog, false);
    if (library().LiveState) SendMessage(dialog, WM_COMMAND, kLiveButton, 0);
    HGLOBAL image = frozen_image(dialog);
    const int width = get_prop(dialog, PropFrameWidth), height = get_prop(dialog, PropFrameHeight);
    // All three must be non-zero. Otherwise only the repaint at the end takes place.
    if (image && width && height) {
        if (mirror) MirrorFrozenImage(image);
        else FlipFrozenImage(image);
        // Only images 720 or 768 wide are loaded back into the frame memory, so that it matches
        // the changed picture.
        if (width == 720 || width == 768) {
            const SIZE_T size = GlobalSize(image);
            if (auto* p = static_cast<std::uint8_t*>(GlobalLock(image))) {
                // The block's real size goes into the check before its header is used to find the
                // pixels.
                if (is_acceptable_image(std::span<const std::uint8_t>(p, size))) {
                    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
                    LoadFrameMemory(h, p + pixel_offset(*h));
                }
                GlobalUnlock(image);
            }
        }
    }
    // No erase is requested, since the new picture covers the old one.
    if (HWND still = still_child(dialog)) InvalidateRect(still, nullptr, FALSE);
}

// Commands 501 and 502: the driver's source or format dialog.
void on_driver_dialog(HWND dialog, bool source) {
    LibraryState& lib = library();
    HWND video = lib.VideoWindow;
    if (!video) return;
    // The host windows are disabled while the driver's modal dialog is open, and the matching call
    // near the end enables them again.
    EnableHostWindows(dialog, false);
    if (lib.CameraDllSelected) {
        if (source) ShowVideoInputProperties(dialog);
        else ShowVideoFormatProperties(dialog);
    } else {
        SendMessage(video, source ? WM_CAP_DLG_VIDEOSOURCE : WM_CAP_DLG_VIDEOFORMAT, 0, 0);
    }
    VucamSettings& s = settings();
    // The user may have changed the format in the dialog, so the size is read back. A size with a
    // 0 in it is not remembered.
    if (s.CamNum) {
        NormalizeVideoFormat(video);
        int width = 0, height = 0;
        GetCaptureSize(video, width, height);
        if (width && height) s.LastFormatX = width, s.LastFormatY = height;
        if (source) keep_connector();
    } else if (source && lib.StvCardMode) {
        // In the STV card mode the source dialog is followed by a fixed 640 x 576 format.
        SetCaptureFormat(video, 640, 576);
    }
    EnableHostWindows(dialog, true);
    SetFocus(video);
}

// Command 610: the digital camera on or off.
void on_digital_camera(HWND dialog) {
    VucamSettings& s = settings();
    s.CamNum = !s.CamNum;
    CheckCameraMenuItems(dialog);
    LayoutCaptureWindow(dialog);
    // The scheme is changed only between a freeze and a restart, so live video is not running
    // during the switch. A frozen dialog skips this step.
    if (library().LiveState) {
        SetLiveState(dialog, false, true);
        SetVideoScheme(s.CamNum ? 2 : 1);
        SetLiveState(dialog, true, true);
    }
    if (s.CamNum && dispatch().CameraDllVersion < 2) dispatch().saved_connector = SetConnector(1);
    else SetConnector(dispatch().saved_connector);
    // The settings panel follows the camera: shown when it is switched on, hidden when it is
    // switched off.
    s.Reglages = s.CamNum;
    ShowSettingsPanel(dialog, s.Reglages != 0);
    focus_host_panel(dialog);
}

// Command 615: the memory card.
void on_memory_card(HWND dialog) {
    // Has to be read before the button is unchecked below, because it decides whether live video
    // resumes when no image is chosen.
    const bool was_live = live_button_checked(dialog);
    SetLiveState(dialog, false, true);
    check_live_button(dialog, false);
    EnableHostWindows(dialog, false);
    HGLOBAL image = OpenCompactFlashDialog(dialog);
    EnableHostWindows(dialog, true);
    if (image) {
        // The old image is released only after a new one has arrived, so cancelling keeps the
        // previous picture.
        free_frozen_image(dialog);
        int width = 0, height = 0;
        if (const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image))) {
            width = h->biWidth;
            // A top-down DIB has a negative height, so -480 is stored as a frame height of 480.
            height = static_cast<int>(packed_dib::abs_height(*h));
            GlobalUnlock(image);
        }
        // Ownership of the block passes to the dialog here.
        set_frozen_image(dialog, image, width, height);
    } else if (was_live) {
        // With no image returned, the earlier live state is restored, button and video together.
        check_live_button(dialog, true);
        SetLiveState(dialog, true, true);
    }
    if (HWND still = still_child(dialog)) {
        InvalidateRect(still, nullptr, TRUE);
        UpdateWindow(still);
    }
}

void on_command(HWND dialog, WPARAM wparam, LPARAM lparam) {
    LibraryState& lib = library();
    VucamSettings& s = settings();
    switch (LOWORD(wparam)) {
    case 2:
        // Command 2 closes the host panel and does not destroy the dialog directly.
        if (HWND panel = live_host_panel(dialog)) PostMessage(panel, WM_CLOSE, 0, 0);
        break;
    case 101: on_mirror_or_flip(dialog, true); break;
    case 109: on_mirror_or_flip(dialog, false); break;
    case kLiveButton:
        // Set before the switch, so that the pedal command the USB head may send in reply is taken
        // as an echo by on_pedal.
        if (usb()) lib.UsbOwnToggle = true;
        // The button's check mark is the request, so code that sends this command sets the mark
        // first.
        SetLiveState(dialog, live_button_checked(dialog), true);
        ReArmPedalEvent();
        focus_host_panel(dialog);
        break;
    case 501: on_driver_dialog(dialog, true); break;
    case 502: on_driver_dialog(dialog, false); break;
    case 503:
    case 504:
        // Like every modal dialog the capture window opens, with the host
        // windows disabled meanwhile.
        EnableHostWindows(dialog, false);
        if (LOWORD(wparam) == 503) ShowVideoStreamPreviewProperties(dialog);
        else ShowVideoStreamCaptureProperties(dialog);
        EnableHostWindows(dialog, true);
        break;
    case kPedalCommand: on_pedal(dialog, lparam); break;
    case 610: on_digital_camera(dialog); break;
    case 611:
        if (s.CamNum) ShowSettingsPanel(dialog, true);
        focus_host_panel(dialog);
        break;
    case 612: {
        s.DIGICAM_ON_SVIDEO_EXT = !s.DIGICAM_ON_SVIDEO_EXT;
        char value[16];
        std::snprintf(value, sizeof value, "%d", s.DIGICAM_ON_SVIDEO_EXT);
        // Stored at once in the hardware file, because WriteVucamSettings does not include this
        // setting.
        WritePrivateProfileString("Option", "DIGICAM_ON_SVIDEO_EXT", value, lib.HardwareIniPath);
        CheckCameraMenuItems(dialog);
        break;
    }
    case 615: on_memory_card(dialog); break;
    case 616:
        s.Mirror = !s.Mirror;
        DCAMInversionDG(s.Mirror);
        break;
    default:
        // Posting keeps the panel's handling out of this call.
        if (HWND panel = live_host_panel(dialog)) PostMessage(panel, WM_COMMAND, wparam, lparam);
    }
}

void on_show(HWND dialog, bool show) {
    LibraryState& lib = library();
    HWND panel = live_host_panel(dialog);
    if (show) {
        LayoutCaptureWindow(dialog);
        // The first-show work needs the host panel, which is unset when WM_INITDIALOG ends. Until
        // a show finds a panel, FirstShow stays true and the work waits for a later one.
        if (lib.FirstShow && panel) {
            lib.FirstShow = false;
            BuildSystemMenu(dialog);
            DecorateHostPanel(panel);
        }
        if (!lib.SettingsPanel) ShowSettingsPanel(dialog, true);
        if (settings().Reglages && lib.SettingsPanel) ShowWindow(lib.SettingsPanel, SW_SHOW);
    } else {
        // Hiding freezes the picture, switches the camera off and clears the lamp setting, so
        // nothing keeps running behind an invisible window.
        check_live_button(dialog, false);
        SetLiveState(dialog, false, true);
        DCAMOff();
        settings().Lamp = 0;
        if (lib.SettingsPanel) ShowWindow(lib.SettingsPanel, SW_HIDE);
    }
    // The host panel appears and disappears together with the dialog.
    if (panel) {
        ShowWindow(panel, show ? SW_SHOW : SW_HIDE);
        UpdateWindow(panel);
    }
}

void on_move(HWND dialog) {
    LibraryState& lib = library();
    // In the skinned look the settings panel sits in the caption, just after the title text. With
    // a left edge of 100, a text width of 120, a 4-pixel frame and a 16-pixel icon, it goes to x =
    // 240.
    if (lib.SkinnedLook && lib.SettingsPanel) {
        RECT r;
        GetWindowRect(dialog, &r);
        SetWindowPos(lib.SettingsPanel, nullptr,
                     r.left + CaptionTextWidth(dialog) + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSMICON),
                     r.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (lib.VideoWindow) {
        // The USB overlay has to be told about the move, whereas an ordinary video window is
        // simply repainted.
        if (usb()) usb::MoveUsbOverlay();
        else InvalidateRect(lib.VideoWindow, nullptr, TRUE);
    }
}

// `p` is in the dialog's client coordinates, so the video's screen rectangle is converted to them.
// The 2 makes MapWindowPoints treat the RECT as its two corner points.
bool point_on_video(HWND dialog, POINT p) {
    HWND video = library().VideoWindow;
    if (!video) return false;
    RECT r;
    GetWindowRect(video, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return PtInRect(&r, p);
}

// Windows reads a dialog message's real result from DWLP_MSGRESULT and needs TRUE from the
// procedure to use it.
INT_PTR result(HWND dialog, LRESULT value) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, value);
    return TRUE;
}

POINT point_of(LPARAM lparam) {
    // The cast to short keeps the sign, so a low word of 0xFFFB gives -5 and not 65531. Negative
    // values occur left of or above the origin, for instance on a second monitor.
    return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

INT_PTR CALLBACK CaptureDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LibraryState& lib = library();
    switch (message) {
    case WM_INITDIALOG:
        // The settings panel it may open places itself on this dialog.
        lib.CaptureDialog = dialog;
        if (!init_capture_dialog(dialog)) {
            // Posted so that creation can finish before the dialog is closed.
            PostMessage(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        RemoveProp(dialog, MAKEINTATOM(PropHostPanel));
        SetLiveState(dialog, false, true);
        lib.FirstShow = true;
        // The panel opens with the dialog only when the digital camera is on and its panel was in
        // use.
        if (settings().CamNum && settings().Reglages) ShowSettingsPanel(dialog, true);
        return TRUE;
    case WM_COMMAND:
        on_command(dialog, wparam, lparam);
        return result(dialog, 0);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before the comparison.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
        case SC_SCREENSAVE:
            SetLiveState(dialog, false, true);
            check_live_button(dialog, false);
            PostMessage(dialog, WM_COMMAND, 2, 0);
            // FALSE lets the default handling of the close or screen saver continue.
            return FALSE;
        }
        // System menu entries with these numbers are passed on as ordinary commands, so both menus
        // share on_command.
        switch (wparam) {
        case 501: case 502: case 503: case 504: case 610: case 611: case 612: case 615: case 616:
            PostMessage(dialog, WM_COMMAND, wparam, 0);
            return result(dialog, 0);
        }
        return FALSE;
    case WM_PARENTNOTIFY:
        // The video child receives the click itself, and the dialog only hears of it here. It is
        // posted again as the dialog's own message, a left click only when it lies on live video.
        if (LOWORD(wparam) == WM_LBUTTONDOWN && lib.LiveState && point_on_video(dialog, point_of(lparam)))
            PostMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, lparam);
        else if (LOWORD(wparam) == WM_RBUTTONDOWN)
            PostMessage(dialog, WM_RBUTTONDOWN, MK_RBUTTON, lparam);
        return FALSE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // Dragging the picture is limited to live, non-USB video in a window that is not
        // maximized. The point is signed, so a drag past the left or top edge works.
        if (lib.LiveState && !usb() && !IsZoomed(dialog)) DragCaptureWindow(dialog, message, point_of(lparam));
        return FALSE;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        ShowContextMenu(dialog);
        return result(dialog, 0);
    case WM_NCHITTEST:
        // When frozen, or with the USB overlay, the whole client area acts as a caption, so the
        // user can move the window by the picture. Otherwise the mouse stays free for dragging the
        // video.
        if (!lib.LiveState || usb()) {
            POINT p = point_of(lparam);
            ScreenToClient(dialog, &p);
            RECT client;
            GetClientRect(dialog, &client);
            if (PtInRect(&client, p)) return result(dialog, HTCAPTION);
        }
        return FALSE;
    case WM_NCLBUTTONDOWN:
        // Records whether the top or bottom edge was grabbed, which tells apart a resize led by
        // the height from the others.
        lib.SizingByHeight = wparam == HTTOP || wparam == HTBOTTOM;
        if (wparam == HTCLIENT || wparam == HTCAPTION) SetGripCursor();
        return FALSE;
    case WM_SIZING:
        // `lparam` points to the proposed window rectangle, which can be changed in place. The
        // result TRUE tells Windows that the message was handled.
        KeepCaptureAspect(dialog, reinterpret_cast<RECT*>(lparam));
        return result(dialog, TRUE);
    case WM_WINDOWPOSCHANGING:
        KeepAspectOnPosChanging(dialog, reinterpret_cast<WINDOWPOS*>(lparam));
        return FALSE;
    case WM_SIZE:
        LayoutCaptureWindow(dialog);
        // The video rectangle is read after the layout call, so the overlay receives the new
        // place.
        if (usb() && lib.VideoWindow && IsWindow(lib.VideoWindow)) {
            RECT r;
            GetWindowRect(lib.VideoWindow, &r);
            usb::MoveUsbOverlayTo(r);
        }
        return FALSE;
    case WM_MOVE:
        on_move(dialog);
        return FALSE;
    case WM_SHOWWINDOW:
        on_show(dialog, wparam != 0);
        return FALSE;
    case WM_ERASEBKGND:
        return result(dialog, 1);
    case WM_CAPTURECHANGED:
        // `lparam` names the window that gains the mouse. When it is another window, or none, the
        // drag has ended and the arrow returns.
        if (HWND(static_cast<std::uint32_t>(lparam)) != dialog) SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // Palette messages reach only top-level windows, so they are passed on to the video child.
        if (lib.VideoWindow) {
            SendMessage(lib.VideoWindow, message, wparam, lparam);
            return result(dialog, 1);
        }
        return FALSE;
    case WM_CLOSE: {
        SetLiveState(dialog, false, true);
        // The panel closes completely before the dialog that it belongs to is destroyed.
        if (HWND panel = live_host_panel(dialog)) SendMessage(panel, WM_CLOSE, 0, 0);
        DestroyWindow(dialog);
        return TRUE;
    }
    case WM_DESTROY:
        DCAMOff();
        // The panel goes first, so that the settings written keep its place.
        ShowSettingsPanel(dialog, false);
        // The settings are written inside teardown, so the lamp value is cleared only after they
        // have been saved.
        teardown(dialog);
        lib.FirstShow = true;
        settings().Lamp = 0;
        lib.CaptureDialog = nullptr;
        return TRUE;
    }
    return FALSE;
}

// Draws the dialog's image over the whole client area. Without an acceptable image the window is
// only validated, which stops further paint messages.
void paint_still(HWND still) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(still, &ps);
    HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
    HGLOBAL image = dialog ? frozen_image(dialog) : HGLOBAL{};
    RECT client;
    GetClientRect(still, &client);
    // The block's size bounds the check below, so a header that does not fit its memory is turned
    // away before the pixel offset is used.
    const SIZE_T size = image ? GlobalSize(image) : 0;
    const auto* block = image ? static_cast<const std::uint8_t*>(GlobalLock(image)) : nullptr;
    if (block && client.right >= 1 && client.bottom >= 1 &&
        is_acceptable_image(std::span<const std::uint8_t>(block, size))) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
        const auto* pixels = block + pixel_offset(*h);
        const LibraryState& lib = library();
        const auto drawdib = (HDRAWDIB)(ULONG_PTR)GetProp(still, kDrawDibProp);
        // DrawDib is used when the window has a handle and the function was found. Otherwise GDI
        // stretches the image, and the device context gets its old mode back.
        if (drawdib && lib.DrawDibDraw) {
            lib.DrawDibDraw(drawdib, dc, 0, 0, client.right, client.bottom, const_cast<BITMAPINFOHEADER*>(h),
                            const_cast<std::uint8_t*>(pixels), 0, 0, h->biWidth, h->biHeight, DDF_HALFTONE);
        } else {
            const int old = SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, h->biWidth, h->biHeight, pixels,
                          reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, old);
        }
    }
    // Unlocks only what was locked. This also covers a block that was locked but not drawn.
    if (block) GlobalUnlock(image);
    EndPaint(still, &ps);
}

LRESULT CALLBACK StillWndProc(HWND still, UINT message, WPARAM wparam, LPARAM lparam) {
    const LibraryState& lib = library();
    switch (message) {
    case WM_CREATE:
        // The handle lives as long as the still window. WM_DESTROY removes the property and closes
        // the handle in one step.
        if (lib.DrawDibOpen) SetProp(still, kDrawDibProp, lib.DrawDibOpen());
        return 0;
    case WM_DESTROY:
        if (HDRAWDIB dd = (HDRAWDIB)RemoveProp(still, kDrawDibProp); dd && lib.DrawDibClose) lib.DrawDibClose(dd);
        RemoveProp(still, MAKEINTATOM(PropDialog));
        return 0;
    case WM_ERASEBKGND: {
        HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
        // Skipping the erase avoids a white flash when a picture or live video will fill the area.
        if (dialog && (frozen_image(dialog) || get_prop(dialog, PropLive))) return 1;
        break;
    }
    case WM_PAINT: {
        HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
        // In live mode the default procedure validates the area and the frozen image stays
        // undrawn.
        if (dialog && get_prop(dialog, PropLive)) break;
        paint_still(still);
        return 0;
    }
    case WM_NCHITTEST:
        // Clicks pass through to the dialog, whose hit test and menu handling then apply to the
        // picture area as well.
        return HTTRANSPARENT;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE) {
            HWND dialog = (HWND)GetProp(still, MAKEINTATOM(PropDialog));
            if (HWND panel = dialog ? host_panel(dialog) : HWND{}) SetFocus(panel);
        }
        break;
    }
    return DefWindowProc(still, message, wparam, lparam);
}

}  // namespace

// A missing property gives 0, so an unset live flag reads as frozen and an unset size as 0.
int get_prop(HWND window, WORD atom) { return static_cast<int>(GetProp(window, MAKEINTATOM(atom))); }
void set_prop(HWND window, WORD atom, LONG_PTR value) { SetProp(window, MAKEINTATOM(atom), value); }
HGLOBAL frozen_image(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropFrozenImage)); }
HWND host_panel(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropHostPanel)); }
HWND still_child(HWND dialog) { return GetProp(dialog, MAKEINTATOM(PropStillChild)); }

void set_frozen_image(HWND dialog, HGLOBAL image, int width, int height) {
    // The previous image is freed unless the same handle is being stored again, in which case only
    // the size changes.
    if (HGLOBAL old = frozen_image(dialog); old && old != image) GlobalFree(old);
    SetProp(dialog, MAKEINTATOM(PropFrozenImage), image);
    set_prop(dialog, PropFrameWidth, width);
    set_prop(dialog, PropFrameHeight, height);
}

void free_frozen_image(HWND dialog) {
    // RemoveProp returns the handle it removes, so the block is freed once and a repeated call
    // does nothing.
    if (HGLOBAL image = RemoveProp(dialog, MAKEINTATOM(PropFrozenImage))) GlobalFree(image);
}

bool RegisterStillClass(HINSTANCE module) {
    WNDCLASS wc{};
    // The two redraw styles repaint the whole window on a size change, because the picture is
    // scaled to the client area.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = StillWndProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kStillClass;
    return RegisterClass(&wc) != 0;
}

void UnregisterStillClass(HINSTANCE module) { UnregisterClass(kStillClass, module); }

HWND CreateCaptureDialog(HWND parent) {
    LibraryState& lib = library();
    // WM_INITDIALOG runs inside this call and has already stored the handle. The assignment also
    // records null if creation fails.
    lib.CaptureDialog = CreateDialogParam(lib.module, MAKEINTRESOURCE(kCaptureTemplate), parent, CaptureDlgProc, 0);
    return lib.CaptureDialog;
}

void ResizeToImage(HWND dialog, int width, int height) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
    const int window_width = r.right - r.left;
    // For a 1032-pixel window with 4-pixel frames and a 768 x 576 image this gives 576 * 1024 /
    // 768 = 768. A width of 0 is replaced by 1 to avoid dividing by zero.
    const int client_height = height * (window_width - 2 * frame_x) / (width ? width : 1);
    SetWindowPos(dialog, nullptr, 0, 0, window_width, client_height + GetSystemMetrics(SM_CYCAPTION) + 2 * frame_y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace camcapture
