// What follows a change of the current patient or practice: the commands
// enabled, the windows that show the patient refreshed, the practice
// followed.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition.h"
#include "card_show.h"
#include "dialog_utilities.h"
#include "language_code.h"
#include "main_commands.h"
#include "main_window.h"
#include "message_boxes.h"
#include "notes_file.h"
#include "notes_window.h"
#include "patient_store.h"
#include "practice_band.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "record_file_access.h"
#include "uikit32/uikit32.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr int kNotesFaceWithNotes = 13085;
constexpr int kNotesFaceWithout = 13011;
constexpr int kMouthChartItem = 120;

// A command list of the language library: a count word, then the ids.
std::vector<int> command_list(int list_id) {
    // Words are read low byte first: the bytes 2, 0, 101, 0, 108, 0 give a count of 2 and the ids
    // 101 and 108. A missing resource, or one too short for the count, gives an empty list.
    std::vector<int> ids;
    HRSRC found = FindResource(Modules.language, MAKEINTRESOURCE(list_id), RT_RCDATA);
    if (!found) return ids;
    const auto* bytes =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(Modules.language, found)));
    DWORD size = SizeofResource(Modules.language, found);
    if (!bytes || size < 2) return ids;
    std::size_t count = bytes[0] | bytes[1] << 8;
    // The second condition stops at the end of the resource even when the count promises more.
    // With 6 bytes, entry 2 ends at byte 5 and is read, while entry 3 would need byte 7.
    for (std::size_t i = 1; i <= count && 2 * i + 1 < size; ++i)
        ids.push_back(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return ids;
}

void enable_item(int id, bool enable) {
    SetWindowEnabled(GetDlgItem(MainWindows.main, id), enable);
}

bool patient_current() {
    return CurrentPatient.patient.number != 0;
}

} // namespace

// False only for aspects 0 and 1. The main window uses the same test before loading its button
// bitmaps, so bitmaps are set only on buttons that show them.
bool ButtonFacesShown() {
    int aspect = GetCurrentAspectZenla();
    return aspect < 0 || aspect > 1;
}

int EnablePatientCommands() {
    if (!MainWindows.main) return 1;
    // The current patient alone decides, so this can be called after any change without saying
    // what changed.
    const bool enable = patient_current();
    for (int id : command_list(IDL_PATIENT_COMMANDS))
        if (id != 108 && id != 119) enable_item(id, enable);
    if (ButtonFacesShown()) {
        // The notes button shows by its face whether the patient has notes, so this has to run
        // again when the patient changes.
        int face = IsClientObs() ? kNotesFaceWithNotes : kNotesFaceWithout;
        HWND notes = GetDlgItem(MainWindows.main, IDC_MAIN_NOTES);
        if (notes && Modules.bitmaps)
            SetZenlaButtonBitmap(notes, LoadBitmap(Modules.bitmaps, MAKEINTRESOURCE(face)), 0);
        InvalidateRect(notes, nullptr, TRUE);
    }
    for (int id : {IDC_MAIN_PATIENT_CARD, IDC_MAIN_DELETE_PATIENT, IDC_MAIN_RESTORE})
        enable_item(id, enable);
    return 1;
}

// Sweeps the command list with one state, leaving out the ids in the switch, which keep the state
// they had. A new patient can be created either way, so that button is switched on regardless of
// the argument.
int EnableMainCommands(int enable) {
    if (!MainWindows.main) return 1;
    for (int id : command_list(IDL_VIEWER_DISABLED_COMMANDS)) {
        switch (id) {
        case 101:
        case 108:
        case 109:
        case 110:
        case 111:
        case 112:
        case 119:
            continue;
        default:
            enable_item(id, enable != 0);
        }
    }
    enable_item(IDC_MAIN_NEW_PATIENT, true);
    enable_item(IDC_MAIN_PATIENT_CARD, enable != 0);
    enable_item(IDC_MAIN_DELETE_PATIENT, enable != 0);
    return 1;
}

void EnableCommandsWithoutPatient() {
    if (!MainWindows.main) return;
    // Packed context fields are read by value.
    if (const HWND viewer = Context ? Context->viewerWindow : HWND(); viewer) return;
    // Reached only when the context names no viewer window; with one, both buttons keep the state
    // they already have.
    enable_item(IDC_MAIN_OPTIONS, true);
    enable_item(IDC_MAIN_MAINTENANCE, true);
}

// Runs after the current patient has changed, or has become none. The displays are refreshed
// first, then the practice follows if asked, and the buttons are set last.
void PatientChanged(int follow_practice) {
    SelectedTooth = {-1, -1};
    ShowPatient(MainWindows.main);
    SetPatientCaption(MainWindows.mouth);
    // Notes that cannot be reloaded would still belong to the previous patient, so their window is
    // closed. The message is posted, so the closing happens after this function has gone on.
    if (MainWindows.notes && !ReloadNotesWindow()) PostMessage(MainWindows.notes, WM_CLOSE, 0, 0);
    NotifyScanWindowOfPatient();
    if (MainWindows.mouth) {
        SwitchPatientImages(CurrentPatient.patient.number);
        RefreshPanoramicStrip();
        InvalidateRect(GetDlgItem(MainWindows.mouth, kMouthChartItem), nullptr, TRUE);
    }
    if (follow_practice) FollowPatientPractice();
    // The broad sweep comes first. The two calls after it put right the commands with rules of
    // their own, and an earlier call could be overridden by the sweep.
    EnableMainCommands(patient_current());
    EnableCommandsWithoutPatient();
    EnablePatientCommands();
}

void ReloadCurrentPatient(int show) {
    LoadPatient(CurrentPatient.patient.number);
    if (show) ShowPatient(MainWindows.main);
}

void ShowPracticeFields(HWND panel) {
    // Three adjoining fields of 15 bytes, since 288 + 15 = 303 and 303 + 15 = 318. They have a
    // fixed width, so each is cut by length and trimmed rather than read up to a terminator.
    constexpr std::size_t kOffsets[] = {288, 303, 318};
    constexpr int kItems[] = {133, 139, 144};
    for (int i = 0; i < 3; ++i) {
        std::string text(TrimmedBlanks(std::string_view(
            reinterpret_cast<const char*>(CurrentPractice.record) + kOffsets[i], 15)));
        SetDlgItemText(panel, kItems[i], text.c_str());
    }
}

void SelectPractice(int practice) {
    // The practice is also kept as a single character, 7 as '7', which only works from 1 to 9.
    // Other numbers leave the current practice untouched.
    if (practice < 1 || practice > 9) return;
    CurrentPractice.number = static_cast<std::uint16_t>(practice);
    CurrentPractice.digit = static_cast<char>('0' + practice);
    LoadPracticeRecord(practice);
    ShowPracticeFields(MainWindows.main);
    RedrawPracticeBand(MainWindows.main);
}

// Returns 1 when there is nothing to follow or the switch was made, and 0 when the practice stays
// although the patient's differs. With practice 1 current, a patient of practice 3, several
// practices and preference 2, a Yes selects 3 and gives 1.
int FollowPatientPractice() {
    const int practice = CurrentPatient.practice;
    if (!patient_current() || practice == CurrentPractice.number || CurrentPractice.count < 2)
        return 1;
    if (IsFrenchFamily() || Prefs.change_practice == 0) return 0;
    if (Prefs.change_practice == 2 &&
        !AskYesNoDefYes(MainWindows.main, IDS_FOLLOW_PATIENT_PRACTICE))
        return 0;
    SelectPractice(practice);
    return 1;
}

// Gives the focus to the side window that is highest in the stacking order, or to the main window
// when none is open.
void FocusFirstSideWindow() {
    const HWND candidates[] = {MainWindows.mouth, MainWindows.notes, MainWindows.scan};
    auto is_candidate = [&](HWND w) {
        for (HWND c : candidates)
            if (c && c == w) return true;
        return false;
    };
    HWND start{};
    for (HWND c : candidates)
        if (c && IsWindow(c)) {
            start = c;
            break;
        }
    if (!start) {
        SetFocus(MainWindows.main);
        return;
    }
    // Up to the topmost window with no main window below it, then down to
    // the first candidate.
    HWND top = start;
    // The list order only supplies a starting point. With notes above mouth above the main window,
    // the start is mouth, the climb ends at notes, and the walk down finds notes first. The start
    // lies on that walk, so a candidate is always met.
    for (HWND w = GetWindow(start, GW_HWNDPREV); w && w != MainWindows.main;
         w = GetWindow(w, GW_HWNDPREV))
        top = w;
    for (HWND w = top; w && w != MainWindows.main; w = GetWindow(w, GW_HWNDNEXT)) {
        if (is_candidate(w)) {
            SetFocus(w);
            return;
        }
    }
}
