// The acquisition session: opening it with the plug-in, closing it, and the
// poll of the main window's timer that brings an acquired image to the
// mouth window and an image window.
#include "acquisition_session.h"

#include <string>
#include <string_view>

#include "acquisition.h"
#include "acquisition_config.h"
#include "call_log.h"
#include "message_boxes.h"
#include "patient_store.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "sensor_driver.h"
#include "store_globals.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"
#include "xrres_ids.h"

int AcquisitionModeOn = 0;
int LastAcquisitionTest = 0;
// Raised by the poll as well as by the panel's grab and panoramic handlers; the poll lowers it
// again while the sensor merely waits.
int AcquiredImagePending = 0;
int AcquisitionSessionOpen = 0;
int SensorCoexistsWithCamera = 0;

namespace {

constexpr char kScreenSaverClass[] = "WindowsScreenSaverClass";
constexpr int kFreeLayoutDisplayMode = 7;
constexpr int kFirstDisplayButton = 107;
constexpr int kFreeLayoutButton = 115;

// The answer of the previous poll, kept to notice the moment the sensor stops waiting.
int g_previous_test = 0;
// Set while the poll has a modal loop open (message 223, the patient
// search), during which the timer keeps firing.
int g_poll_guard = 0;

// These device types are polled even without driver mode and a trigger cable.
bool type_polled_always(int type) {
    return type == 7 || type == 8 || type == 10 || type == 12 || type == 13 || type == 15;
}

bool card_or_parallel() {
    return CardModeOn || ParallelModeOn;
}

// Bits 0-9 the port; bits 12-13 the cable code of device types 6 and 11.
std::uint16_t opening_word() {
    // Port 0x300 on a type 6 device gives 0x1300 with the trigger cable and 0x2300 without; other
    // types send the bare port.
    std::uint16_t word = AcquiryConfigWord & 0x3FF;
    if (SensorType == 6 || SensorType == 11) word |= (TriggerCable ? 1 : 2) << 12;
    return word;
}

bool alive(HWND window) {
    return window && IsWindow(window);
}

void set_mouth_status(std::string_view text) {
    if (MainWindows.mouth)
        SetDlgItemText(MainWindows.mouth, kMouthStatusItem, std::string(text).c_str());
}

// Acts only if the foreground window belongs neither to the main window nor to its children and
// has the screen saver's class. The close is posted, so the poll does not wait for it.
void close_screen_saver() {
    HWND active = GetForegroundWindow();
    if (!active || active == MainWindows.main || IsChild(MainWindows.main, active)) return;
    char name[64] = "";
    GetClassName(active, name, sizeof name);
    if (std::string_view(name) == kScreenSaverClass) PostMessage(active, WM_CLOSE, 0, 0);
}

bool has_patient() {
    return CurrentPatient.patient.number != 0;
}

// The free layout window takes the image in place of the viewer.
void show_free_layout(HWND free_layout) {
    if (alive(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
    ShowWindow(free_layout, SW_SHOW);
    Context->displayMode = kFreeLayoutDisplayMode;
    HWND bar = Context->commandBarWindow;
    // Checked only when needed. CheckRadioButton sets the state without a click, so no command
    // comes back from the bar.
    if (alive(bar) && !IsDlgButtonChecked(bar, kFreeLayoutButton))
        CheckRadioButton(bar, kFirstDisplayButton, kFreeLayoutButton, kFreeLayoutButton);
    SetFocus(free_layout);
}

// Opens a viewer only when no image window exists; otherwise the status window comes before free
// layout.
void bring_up_image_window() {
    if (!Context) return;
    HWND status = Context->statusWindow;
    HWND free_layout = Context->freeLayoutWindow;
    if (!alive(Context->viewerWindow) && !alive(status) && !alive(free_layout))
        OpenViewer(1, MainWindows.mouth, 0);
    else if (alive(status))
        SetFocus(status);
    else if (alive(free_layout))
        show_free_layout(free_layout);
    // Read again from Context, since the calls above may have opened or closed the viewer. A live
    // viewer gets the focus last, even with the status window open.
    if (HWND viewer = Context->viewerWindow; alive(viewer)) SetFocus(viewer);
}

// An image waits in the plug-in; 0 when it was refused for want of a patient.
int take_waiting_image() {
    close_screen_saver();
    if (Context) Context->acquiredExtraOral = 0;
    if (IsIconic(MainWindows.main)) ShowWindow(MainWindows.main, SW_RESTORE);
    // Asked only for a new image: one already marked as pending goes on without the question.
    if (!has_patient() && !AcquiredImagePending) {
        // The message box and the search run their own message loops, in which the timer fires
        // again; the guard keeps the poll from entering here a second time.
        g_poll_guard = 1;
        ShowInfoMessage(MainWindows.main, IDS_IMAGE_WITHOUT_PATIENT);
        SendMessage(MainWindows.main, WM_COMMAND, IDC_MAIN_SEARCH_PATIENT, 0);
        g_poll_guard = 0;
        // Tested again after the search: if still no patient was chosen, the image is refused and
        // the acquisition is not restarted here.
        if (!has_patient()) {
            AcquiredImagePending = 0;
            return 0;
        }
    }
    if (!MainWindows.mouth && has_patient())
        ShowMouthWindow(1);
    else if (MainWindows.mouth)
        BringWindowToTop(MainWindows.mouth);
    if (!AcquisitionModeOn && MainWindows.mouth)
        SendMessage(MainWindows.mouth, WM_COMMAND, kAcquisitionModeCommand, 0);
    if (Context) Context->keepAdjustments = 0;
    AcquiredImagePending = 1;
    bring_up_image_window();
    DrvStartRVGAcquiry();
    return 1;
}

// Record fields have a fixed width and may lack a terminator, so the text ends at the first zero
// byte or at the field's end. Blanks go from both sides: "  ANNE " gives "ANNE", and a blank field
// gives an empty string.
std::string trimmed(std::string_view field) {
    std::size_t end = field.find('\0');
    if (end != std::string_view::npos) field = field.substr(0, end);
    std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(field.substr(first, field.find_last_not_of(' ') - first + 1));
}

} // namespace

// The order is fixed: the plug-in's memory first, then arming with the port word, then a first
// start for polled devices. If the memory call answers 0, arming is skipped and the session counts
// as closed.
int OpenAcquisitionSession() {
    LogCall("OpenAcquisitionSession"); // a step of the start-up chain
    LastAcquisitionTest = 0;
    AcquisitionSessionOpen = 0;
    if (DriverModeOn || CardModeOn || ParallelModeOn)
        AcquisitionSessionOpen = DrvInitRVGMemory(MainWindows.main);
    if (AcquisitionSessionOpen) {
        DWORD armed = DrvInitRVGAcquiry(opening_word());
        if (SensorType == 12 || SensorType == 15)
            SensorCoexistsWithCamera = armed == sensor_driver::kInitArmedSecondMode;
        if ((TriggerCable || type_polled_always(SensorType)) && !card_or_parallel()) {
            DrvStartRVGAcquiry();
            // One test right away; if it already reports something, the acquisition is started
            // anew so that the first timer poll does not act on it.
            LastAcquisitionTest = DrvTestRVGAcquiry();
            if (LastAcquisitionTest) DrvStartRVGAcquiry();
        }
    }
    // Port 3 stands for the separately configured RvgPcPort; other values go through unchanged.
    // This runs even if no session was opened.
    DrvSelectRVGPrinterPort(VideoPrinterPort == 3 ? static_cast<std::uint16_t>(RvgPcPort)
                                                  : VideoPrinterPort);
    LastAcquisitionTest = 0;
    AcquiredImagePending = 0;
    return AcquisitionSessionOpen;
}

// A second call frees nothing, because the flag is cleared after the first.
void CloseAcquisitionSession() {
    LogCall("CloseAcquisitionSession"); // a step of the shutdown
    if (AcquisitionSessionOpen) DrvFreeRVGMemory();
    AcquisitionSessionOpen = 0;
}

// Answers 0 only while a modal loop of the poll is open or when an image was refused for want of a
// patient; otherwise 1, even if nothing was polled.
int PollAcquisition() {
    if (g_poll_guard) return 0;
    if (!AcquisitionSessionOpen) return 1;
    const bool driver_with_cable = DriverModeOn && TriggerCable && !card_or_parallel();
    if (!driver_with_cable && !type_polled_always(SensorType)) return 1;

    LastAcquisitionTest = DrvTestRVGAcquiry();
    // The plug-in's call let messages run: the session may have ended meanwhile.
    if (!AcquisitionSessionOpen) return 1;
    // The status text is emptied once, on leaving the waiting state, and not at every tick.
    if (LastAcquisitionTest != g_previous_test &&
        g_previous_test == sensor_driver::kTestStatusWaiting)
        set_mouth_status("");
    g_previous_test = LastAcquisitionTest;

    switch (LastAcquisitionTest) {
    case sensor_driver::kTestStatusWaiting:
        AcquiredImagePending = 0;
        set_mouth_status(LanguageString(IDS_SENSOR_STATUS, 127));
        return 1;
    case sensor_driver::kTestImageWaiting:
        return take_waiting_image();
    default:
        return 1;
    }
}

void SendPatientNameToSensor() {
    if (!card_or_parallel()) return;
    const auto& p = CurrentPatient.patient;
    std::string name = trimmed(std::string_view(p.name, sizeof p.name)) + " " +
                       trimmed(std::string_view(p.first_name, sizeof p.first_name));
    DrvSetPatientName(name.c_str());
    DrvRefreshPlanche();
}
