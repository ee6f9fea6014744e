// The main window's command dispatcher.
#include "main_commands.h"

#include <string>

#include "about_box.h"
#include "access_password.h"
#include "acquisition.h"
#include "archive_run.h"
#include "restore_run.h"
#include "card_show.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "main_window.h"
#include "message_boxes.h"
#include "database_maintenance.h"
#include "notes_window.h"
#include "options_dialog.h"
#include "patient_card.h"
#include "patient_delete.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "patient_search_dialog.h"
#include "practice_band.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "resource_dialogs.h"
#include "viewer.h"
#include "win/message_box.h"
#include "win/process_environment.h"
#include "win/programs.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

std::int32_t RememberedPatient = 0;
// Set to 1 when the sensor driver was stopped to start the image program.
int SensorReopenMark = 0;

namespace {

constexpr int kMouthChartItem = 120;
constexpr std::size_t kPracticeTypeOffset = 417;

// Camera trigger polling stops for the command; the recorded active dialog
// is forgotten at its end.
class ModalGuard {
  public:
    // The guard saves no earlier values: its end sets VideoEnabled to 1 and clears ActiveDialog
    // whatever they were. Guards must therefore not be nested, or the inner one would resume
    // polling while the outer command still runs.
    ModalGuard() { VideoEnabled = 0; }
    ~ModalGuard() {
        VideoEnabled = 1;
        ActiveDialog = HWND();
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
};

// Patient number 0 stands for no current patient.
bool patient_current() {
    return CurrentPatient.patient.number != 0;
}

// Changes the current patient. Everything tied to the old one (tool windows, images, annotation
// mode, radiography mode) is taken down before the new one is chosen. Commands other than next and
// previous, including 109 and 110, open the search.
void navigate(HWND main, WORD command) {
    // Read before the mode is left, because AcquisitionModeOn is cleared below and this copy
    // decides whether to enter it again.
    const bool mode_was_on = AcquisitionModeOn != 0;
    CloseToolWindows();
    ReleasePatientImages();
    CancelAnnotationMode();
    if (mode_was_on && MainWindows.mouth) {
        CloseToolWindows();
        LeaveRadiographyMode();
        AcquisitionModeOn = 0;
    }
    {
        ModalGuard guard;
        if (command == IDC_MAIN_NEXT_PATIENT)
            NextPatient();
        else if (command == IDC_MAIN_PREVIOUS_PATIENT)
            PreviousPatient();
        else
            OpenPatientSearch(main);
        // The other windows are refreshed before radiography mode is entered again, so the mode
        // starts on the new patient. If the search ended with no patient current, the mode stays
        // off.
        PatientChanged(1);
        if (mode_was_on && MainWindows.mouth && patient_current()) {
            AcquisitionModeOn = EnterRadiographyMode(MainWindows.mouth);
            if (AcquisitionModeOn)
                InvalidateRect(GetDlgItem(MainWindows.mouth, kMouthChartItem), nullptr, TRUE);
        }
    }
    if (command != IDC_MAIN_SEARCH_PATIENT) return;
    ActiveDialog = HWND();
}

// Opens the mouth window or brings it to the front, and enters radiography mode if asked. The
// window handle is tested again after ShowMouthWindow because opening may leave none.
void open_mouth(bool enter_mode) {
    if (!patient_current()) return;
    // A child window is created below its siblings: a mouth window just
    // opened would lie under the button column and the patient panel.
    if (!MainWindows.mouth) ShowMouthWindow(1);
    if (MainWindows.mouth) BringWindowToTop(MainWindows.mouth);
    if (enter_mode && MainWindows.mouth && !AcquisitionModeOn)
        AcquisitionModeOn = EnterRadiographyMode(MainWindows.mouth);
}

// A name field ends at its first zero byte (names written by the link are
// followed by zero bytes): they must not reach the command line, which
// would end there and lose the arguments after it.
std::string trimmed_field(const char* field, std::size_t size) {
    // A field filled to its last byte has no zero; find then returns npos and substr keeps the
    // whole field, so the read never passes `size`.
    std::string_view text(field, size);
    return std::string(TrimmedBlanks(text.substr(0, text.find('\0'))));
}

// Each part of the patient's name is one argument of the outside program,
// quoted when it holds blanks or quotes, so that what the suite typed as a
// name arrives as it is, never as several arguments or a shell's syntax.
void start_image_program() {
    // Ctrl+F5 posts this command without pressing the button, so the button's enabled state has to
    // be checked here.
    if (!IsWindowEnabled(GetDlgItem(MainWindows.main, IDC_MAIN_IMAGE_PROGRAM)) ||
        !patient_current())
        return;
    if (CardModeOn) {
        // In card mode the driver is stopped before the outside program starts, and the mark
        // records that this happened.
        StopSensorDriver();
        SensorReopenMark = 1;
    }
    // Any value other than 'O' in the practice record is passed on as 'N'.
    const char type = CurrentPractice.record[kPracticeTypeOffset] == 'O' ? 'O' : 'N';
    std::vector<std::string> arguments = {
        "image.pif", std::to_string(CurrentPatient.patient.number), std::string(1, type),
        trimmed_field(CurrentPatient.patient.name, sizeof CurrentPatient.patient.name),
        trimmed_field(CurrentPatient.patient.first_name, sizeof CurrentPatient.patient.first_name)};
    WinExec(zw::join_command_line(arguments).c_str(), SW_SHOWNORMAL);
}

// Command 1103 selects practice 3 and digit '3'. The caller admits only 1100 to 1109, which keeps
// the digit a single character. The record is loaded before the fields and the band are redrawn
// from the new practice, and the mouth window gets the same command by post.
void select_practice_command(WORD command) {
    const int practice = command - 1100;
    CurrentPractice.number = static_cast<std::uint16_t>(practice);
    CurrentPractice.digit = static_cast<char>('0' + practice);
    LoadPracticeRecord(practice);
    ShowPracticeFields(MainWindows.main);
    RedrawPracticeBand(MainWindows.main);
    if (MainWindows.mouth) PostMessage(MainWindows.mouth, WM_COMMAND, command, 0);
    RefreshPhotoPanel(MainWindows.main);
    FocusFirstSideWindow();
}

// Runs the card dialog for a new patient (parameter 0) or the current one (parameter 1). The main
// commands are disabled meanwhile.
void patient_card(HWND main, WORD command) {
    if (command == IDC_MAIN_PATIENT_CARD && !patient_current()) return;
    CloseSideWindows();
    EnableMainCommands(0);
    {
        ModalGuard guard;
        RunDialog(main, PatientCardProc, 106, 0, command == IDC_MAIN_PATIENT_CARD ? 1 : 0);
    }
    // The dialog may have changed which patient is current, so the states are worked out afresh
    // instead of restored. The general list comes first and the calls after it adjust single
    // groups; the new-patient button is enabled in any case, as it needs no current patient.
    EnableMainCommands(patient_current());
    EnableCommandsWithoutPatient();
    EnablePatientCommands();
    SetWindowEnabled(GetDlgItem(main, IDC_MAIN_NEW_PATIENT), TRUE);
}

void archive_command(HWND main, bool restore) {
    SetHelpContext(2, HELP_CONTEXT, restore ? 155 : 154);
    CloseSideWindows();
    // The password is asked before the guard exists, so a refusal leaves camera polling and
    // ActiveDialog untouched. The side windows are closed by then.
    if (!CheckAccessPassword(main)) return;
    ModalGuard guard;
    if (restore)
        OpenRestoreDialog(main);
    else
        OpenArchiveDialog(main);
}

void maintenance(HWND main) {
    ModalGuard guard;
    std::string warning = LanguageString(IDS_MAINTENANCE_WARNING, 255);
    // The second button, Cancel, is the default, so pressing Enter by reflex does not start the
    // maintenance. The side windows close only after OK.
    if (MessageBox(main, warning.c_str(), "", MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2) != IDOK)
        return;
    CloseSideWindows();
    DatabaseMaintenance(main);
}

// Runs the command; false when the focus stays where it is.
bool run_command(HWND main, WORD command) {
    // Commands that open or raise another window mostly return false, so that MainCommand does not
    // pull the focus back from it. Commands that end with their dialog closed return true, as do
    // unknown ones.
    switch (command) {
    case IDC_MAIN_SEARCH_PATIENT:
    case 109:
    case 110:
    case IDC_MAIN_PREVIOUS_PATIENT:
    case IDC_MAIN_NEXT_PATIENT:
        navigate(main, command);
        return true;
    case IDC_MAIN_MOUTH:
        open_mouth(true);
        return false;
    case IDC_MAIN_NOTES:
        if (patient_current()) ToggleNotesWindow(1);
        return false;
    case IDC_MAIN_ACQUISITION:
        if (!patient_current()) return false;
        open_mouth(false);
        // The mouth window's own radiography button turns the mode on.
        if (!AcquisitionModeOn && MainWindows.mouth)
            PostMessage(MainWindows.mouth, WM_COMMAND, IDC_MOUTH_RADIOGRAPHY, 0);
        return false;
    case IDC_MAIN_IMAGE_PROGRAM:
        start_image_program();
        return false;
    case IDC_MAIN_NEW_PATIENT:
    case IDC_MAIN_PATIENT_CARD:
        patient_card(main, command);
        ActiveDialog = HWND();
        return true;
    case IDC_MAIN_DELETE_PATIENT:
        CloseSideWindows();
        efface_fiche();
        EnablePatientCommands();
        return true;
    case IDC_MAIN_RESTORE:
    case IDC_MAIN_ARCHIVE:
        archive_command(main, command == IDC_MAIN_RESTORE);
        return true;
    case IDC_MAIN_SCAN:
        OpenScanWindow(main);
        return false;
    case IDC_MAIN_PASSWORD: {
        // Only the topic changes here; the help file stays the one ResetHelpContext left in
        // HelpContext.
        SetHelpContext(HelpContext.file, HELP_CONTEXT, 42);
        ModalGuard guard;
        CloseSideWindows();
        ChangeAccessPassword();
        return true;
    }
    case IDC_MAIN_OPTIONS: {
        SetHelpContext(HelpContext.file, HELP_CONTEXT, 58);
        {
            ModalGuard guard;
            OptionsDialog();
        }
        // The reload comes after the inner block, so the guard has already ended and polling is on
        // again.
        ReloadCurrentPatient(1);
        return true;
    }
    case IDC_MAIN_DEVICE_CONFIG: {
        ModalGuard guard;
        CloseSideWindows();
        StopSensorDriver();
        OpenDeviceConfigDialog(main);
        return true;
    }
    case IDC_MAIN_MAINTENANCE:
        maintenance(main);
        return true;
    case IDC_MAIN_QUIT:
        // Posted, so the close is handled after this command has returned.
        PostMessage(main, WM_CLOSE, 0, 0);
        return true;
    case IDC_MAIN_HELP:
        WinHelp(main, HelpFileName(1), HELP_CONTENTS, 0);
        return false;
    case IDC_MAIN_HELP_FILE0:
        WinHelp(main, HelpFileName(0), HELP_CONTENTS, 0);
        return false;
    case IDC_MAIN_ABOUT: {
        ModalGuard guard;
        ShowAboutBox();
        return true;
    }
    default:
        if (command >= 1100 && command <= 1109) {
            select_practice_command(command);
            return false;
        }
        return true;
    }
}

} // namespace

// Single entry for menu, button and key commands. While a modal dialog keeps the main window
// disabled, commands still waiting in the queue are dropped here. Help falls back to its reset
// context before each command, which may then set its own.
int MainCommand(HWND main, WORD command, HWND) {
    if (!IsWindowEnabled(main)) return 0;
    ResetHelpContext();
    // MainWindows.main is read after the command, so no focus is set when the command has cleared
    // the handle.
    if (run_command(main, command) && MainWindows.main) SetFocus(main);
    return 0;
}
