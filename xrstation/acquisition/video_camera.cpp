// The camera window around the capture library: opening it with the video
// command panel docked, showing and hiding it (the sensor plug-in makes way
// for the camera on device types that cannot run both), live and frozen
// video, and the pedal poll of the main window's timer.
#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "control_library_calls.h"
#include "dialog_utilities.h"
#include "main_commands.h"
#include "mouth_window.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_lists.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "video_binding.h"
#include "video_driver.h"
#include "win/keyboard_state.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

// Property of the camera window holding the video command panel; the
// capture library mirrors the live state in the panel's button 102.
constexpr UINT kPanelProperty = 100;
// The panel's caption items moved into the camera window (the panel's
// check box 125 shows or hides them).
constexpr int kCaptionToothItem = 106;
constexpr int kCaptionTextsItem = 104;
constexpr int kCaptionDateItem = 103;
constexpr int kCaptionFileItem = 105;
// [Radios] "Infos": a frozen image is stored at once, without asking.
constexpr unsigned kSaveFrozenAtOnce = 0x8000;

// Device types whose sensor plug-in and the camera share the hardware,
// unless arming the sensor answered that they may run together.
bool sensor_gives_way() {
    return (SensorType == 10 || SensorType == 12 || SensorType == 15) && !SensorCoexistsWithCamera;
}

// Intra-oral card types whose live monitor is the camera's card.
bool camera_on_sensor_card() {
    return SensorType >= 1 && SensorType <= 3 && CaptureCard == 4;
}

void dock_panel(HWND camera, HWND panel) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE) + 1;
    SetStaticBackground(GetDlgItem(panel, kCaptionTextsItem), face);
    SetStaticBackground(GetDlgItem(panel, kCaptionDateItem), face);
    for (int item : {kCaptionToothItem, kCaptionTextsItem, kCaptionDateItem, kCaptionFileItem})
        if (HWND child = GetDlgItem(panel, item)) SetParent(child, camera);
    ShowStillCaptionItems(camera);
    LayoutStillCaption(camera);
}

void prepare_camera_window(HWND camera) {
    RestoreWindowPos(camera, kVideoSection);
    if (Context) {
        RECT placed{};
        GetWindowRect(camera, &placed);
        Context->cameraWindowRect = placed;
    }
    ApplyDialogFonts(camera, SharedFontHandle(kDialogFont));
    if (HMENU menu = GetSystemMenu(camera, FALSE)) {
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
    }
    HWND panel = ShowVideoPanel(1, camera, kVideoPanelTemplate);
    SetProp(camera, MAKEINTATOM(kPanelProperty), HANDLE(panel));
    if (panel) dock_panel(camera, panel);
}

void set_mouth_video_button(bool checked) {
    CheckDlgButton(MainWindows.mouth, kMouthVideoItem, checked ? BST_CHECKED : BST_UNCHECKED);
}

// A press of the pedal, the head button or the hot key.
void camera_pressed() {
    if (MainWindows.main && IsIconic(MainWindows.main)) ShowWindow(MainWindows.main, SW_RESTORE);
    if (!MainWindows.mouth)
        ShowMouthWindow(1);
    else if (!GetVideoWindow())
        BringWindowToTop(MainWindows.mouth);
    HWND mouth = MainWindows.mouth;
    if (!mouth) return;
    if (!AcquisitionModeOn) {
        CheckDlgButton(mouth, kMouthRadiographyItem, BST_CHECKED);
        SendMessage(mouth, WM_COMMAND, kAcquisitionModeCommand, 0);
    }
    if (!GetVideoWindow()) OpenVideoWindow(mouth);
    set_mouth_video_button(true);
    HWND camera = GetVideoWindow();
    if (!camera) return;
    const int was_live = VideoLive;
    int live = !VideoLive;
    if (!IsWindowVisible(camera)) {
        ShowVideoWindow(SW_SHOW);
        live = 1;
    }
    SetVideoLive(live);
    if ((Prefs.radio_info_flags & kSaveFrozenAtOnce) && was_live) SaveFrozenStill(0);
}

// Dialog keys reach the camera window and its panel while it shows.
void follow_active_popup() {
    HWND camera = GetVideoWindow();
    if (!camera || !IsWindowVisible(camera) || !MainWindows.main) return;
    HWND popup = GetLastActivePopup(MainWindows.main);
    if (popup != ActiveDialog) ActiveDialog = popup;
}

template <typename Proc>
Proc entry(VideoSlot slot) {
    return reinterpret_cast<Proc>(VideoSlotEntry(slot));
}

} // namespace

bool OpenVideoWindow(HWND parent) {
    if (sensor_gives_way()) StopSensorDriver();
    if (auto open = entry<video_driver::CreateDialogProc>(VideoSlot::OpenWindow)) {
        DriverCall under_way;
        open(parent);
    }
    HWND camera = GetVideoWindow();
    if (CaptureModule && camera) prepare_camera_window(camera);
    return static_cast<bool>(GetVideoWindow());
}

int ShowVideoWindow(int show) {
    set_mouth_video_button(show == SW_SHOW);
    auto show_dialog = entry<video_driver::ShowDialogProc>(VideoSlot::Show);
    if (!show_dialog) return 0;
    int result;
    {
        DriverCall under_way;
        result = show_dialog(static_cast<std::int16_t>(show));
    }
    if (sensor_gives_way() && show == SW_HIDE) {
        if (HWND camera = GetVideoWindow()) DestroyVideoWindow(camera);
        LoadAcquisitionConfig();
        OpenAcquisitionSession();
        EnablePatientCommands();
    } else if (camera_on_sensor_card() && Context) {
        if (HWND bar = Context->commandBarWindow) EnableWindow(bar, show != SW_SHOW);
        if (show == SW_SHOW)
            if (HWND viewer = Context->viewerWindow) SendMessage(viewer, WM_CLOSE, 0, 0);
    }
    return result;
}

int SetVideoLive(int live) {
    VideoLive = live;
    if (live) {
        if (Context) {
            Context->currentStillList = HGLOBAL();
            Context->currentStillIndex = 0;
        }
        if (HWND camera = GetVideoWindow()) ShowRadioCaption(camera, HGLOBAL(), 0);
    }
    auto set_live = entry<video_driver::SetLiveProc>(VideoSlot::SetLive);
    if (VideoEnabled && set_live) {
        DriverCall under_way;
        return set_live(live);
    }
    return 0;
}

bool IsVideoHotkeyDown() {
    const bool down = (GetKeyState(VK_F12) & 0x8000) && (GetKeyState(VK_CONTROL) & 0x8000) &&
                      (GetKeyState(VK_MENU) & 0x8000);
    if (down) VideoTriggerOn = 1;
    return down;
}

void PollVideoCamera() {
    if (!VideoTriggerOn || !VideoEnabled || CurrentPatient.patient.number == 0) {
        IsVideoHotkeyDown();
        return;
    }
    if (PollVideoTrigger() != 0 || IsVideoHotkeyDown()) camera_pressed();
    follow_active_popup();
}
