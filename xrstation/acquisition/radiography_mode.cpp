#include "radiography_mode.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "call_log.h"
#include "message_boxes.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "patient_store.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr int kCommandBarVideoHistoryBox = 511;

bool checked(HWND window, int item) {
    return window && IsDlgButtonChecked(window, item) == BST_CHECKED;
}

// Removes and dispatches the waiting messages. A waiting button press or key
// is taken without being dispatched and ends the draining, so a click meant
// for the window being left acts on nothing; a quit message stays for the
// program's loop.
void drain_queue() {
    MSG message{};
    for (int n = 0; n < kMaxDrainedMessages; ++n) {
        if (!PeekMessage(&message, HWND(), 0, 0, PM_NOREMOVE)) return;
        if (message.message == WM_QUIT) return;
        PeekMessage(&message, HWND(), 0, 0, PM_REMOVE);
        if (message.message == WM_LBUTTONDOWN || message.message == WM_KEYDOWN) return;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

// Writes the Status assignments made during radiography mode into the
// patient's record as the file holds it now: the record is read again under
// its lock and only the assignments are put in, so what another workstation
// changed meanwhile stays. The user hears of a failure.
void write_status_assignments() {
    PatientRecord kept;
    std::memcpy(&kept, &CurrentPatient, sizeof kept);
    bool saved = false;
    if (OuvreClients()) {
        if (BloqueFiche()) {
            std::memcpy(reinterpret_cast<char*>(&CurrentPatient) +
                            offsetof(PatientRecord, full_mouth),
                        reinterpret_cast<const char*>(&kept) + offsetof(PatientRecord, full_mouth),
                        sizeof CurrentPatient.full_mouth);
            saved = _updateClient() == 0;
        }
        FermeClients();
    }
    if (!saved) {
        // The assignments stay in memory for the session.
        std::memcpy(&CurrentPatient, &kept, sizeof kept);
        ShowInfoMessage(HWND(), IDS_STATUS_NOT_SAVED);
    }
}

} // namespace

int EnterRadiographyMode(HWND window) {
    LogCall("EnterRadiographyMode");
    if ((SensorType == 10 || SensorType == 12 || SensorType == 15) && !SensorCoexistsWithCamera &&
        !AcquisitionSessionOpen && !DriverModeOn) {
        LoadAcquisitionConfig();
        OpenAcquisitionSession();
    }
    return OpenRadiographyTools(window);
}

int OpenRadiographyTools(HWND window) {
    if (!Context) return 0;
    Context->statusAssignmentsChanged = 0;
    Context->monitorLive = 1;
    Context->sensorOption = 0;
    ToolWindowParent = MainWindows.mouth;
    Context->radiographyFilter = ReadSettingInt("Radios", "Filter");
    // Packed context fields are read by value.
    if (const HWND bar = Context->commandBarWindow; !bar) OpenCommandBar(1, window);
    if (const HWND panel = Context->acquisitionPanelWindow; !panel) ShowAcquisitionPanel(1, window);

    std::string unassigned;
    if (const int count = Context->xrayUntoothedCount)
        unassigned = std::to_string(count) + " " + LanguageString(IDS_UNASSIGNED_RADIOGRAPHS, 80);
    SetDlgItemText(MainWindows.mouth, kSelectionRangeItem, unassigned.c_str());
    SetDlgItemText(MainWindows.mouth, kSelectedToothItem, "");

    // The tooth browser is not part of this program; the video history
    // follows its box on the command bar.
    if (checked(Context->commandBarWindow, kCommandBarVideoHistoryBox)) ToggleToothVideoHistory(1);
    SendPatientNameToSensor();
    Context->monitorLive = 0;
    if (CardModeOn) DrvSetMonitorSource(0);
    return 1;
}

int EndRadiographyMode() {
    if (!Context) return 0;
    const int kept = Context->radiographyFilter; // packed: read by value
    const int filter = std::clamp(kept, 0, 99);
    const char digits[3] = {static_cast<char>('0' + filter / 10),
                            static_cast<char>('0' + filter % 10), 0};
    WriteSetting("Radios", "Filter", digits);
    drain_queue();
    if (Context->statusAssignmentsChanged) {
        write_status_assignments();
        Context->statusAssignmentsChanged = 0;
    }
    if (CaptureCardType() >= 0) {
        if (VideoCardType0) VideoCardRelease(0);
        DestroyVideoWindow(ToolWindowParent);
        CheckDlgButton(MainWindows.mouth, kMouthVideoItem, BST_UNCHECKED);
    }
    if (CardModeOn) DrvSetMonitorSource(1);
    CheckDlgButton(MainWindows.mouth, kMouthRadiographyItem, BST_UNCHECKED);
    return 0;
}

void LeaveRadiographyMode() {
    LogCall("LeaveRadiographyMode");
    EndRadiographyMode();
}
