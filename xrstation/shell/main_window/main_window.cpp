/*
 * Runs the life of the main window, from class registration to the quit message. Messages go first
 * to the drawing surface, then to the help hook, then to the switch in the window procedure, and
 * what is left falls to the default dialog handling. Start-up fills the shared window table and
 * opens the record engine and video driver; destruction closes them again. The current patient's
 * number, zero when there is none, is the state that most handlers here set or test.
 */
#include "main_window.h"

#include "about_box.h"
#include "access_password.h"
#include "acquisition.h"
#include "card_show.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "foreign_practice.h"
#include "help_context.h"
#include "main_commands.h"
#include "main_layout.h"
#include "main_surface.h"
#include "message_boxes.h"
#include "notes_window.h"
#include "notice_window.h"
#include "patient_store.h"
#include "practice_band.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "status_line.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/keyboard_state.h"
#include "win/message_box.h"
#include "win/time.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "xrres_ids.h"

namespace {

// "®" in Windows-1252.
constexpr char kMainCaption[] = " PELVAR - Lumoray \xAE";

// The window handle is published before the engine and driver start, and the patient number is
// zeroed so that everything testing it sees no patient until one is loaded.
void on_create(HWND main) {
    MainWindows.main = main;
    StartBtrieveEngine();
    ResetPatientFileAccess();
    CurrentPatient.patient.number = 0;
    LoadVideoDriver(main);
}

// Layout, bitmaps and practice buttons come before the control sizes are registered, so the
// registration finds the children in place. The saved placement is applied after that, and the
// timer starts last but one, when there is something for it to update.
void on_init_dialog(HWND main) {
    SetWindowText(main, kMainCaption);
    LayoutMainWindow(main);
    if (ButtonFacesShown()) LoadButtonBitmaps(main, IDL_MAIN_BUTTON_BITMAPS, HINSTANCE());
    CreatePracticeButtons(main);
    ZwRegisterSizesOfControls(main);
    if (RestoreWindowPos(main, kMainClassName))
        SetProp(main, MAKEINTATOM(kMaximisedProperty), AnyHandle(1));
    SetTimer(main, kMainTimer, kMainTimerPeriod, nullptr);
    InstallHelpHook(main);
}

// Timers other than the main one only poll the camera and refresh the status line during the first
// second of each five on the tick count: at 15400 the remainder is 400 and the line is redrawn, at
// 12300 it is 2300 and nothing happens. The main timer moves the clock, and polls the sensor only
// while no acquired image is waiting.
void on_timer(HWND main, UINT_PTR id) {
    PollVideoCamera();
    if (id != kMainTimer) {
        if (GetTickCount() % 5000 < 1000)
            InvalidateRect(GetDlgItem(main, IDC_MAIN_STATUS_LINE), nullptr, TRUE);
        return;
    }
    TickCaptionClock(main);
    if (!AcquiredImagePending) PollAcquisition();
}

void on_activate(HWND main, WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) return;
    ResetHelpContext();
    // With no popup open this call returns the main window itself, so an open dialog gets the
    // activation and focus back, and otherwise the main window does.
    HWND popup = GetLastActivePopup(main);
    if (!popup) popup = main;
    SetActiveWindow(popup);
    SetFocus(popup);
}

// WM_USER+199: the suite's other programs select a patient by number.
void select_patient_by_number(std::int32_t number) {
    // The old patient's images are released before the load, so they are gone even when the load
    // fails and the function returns early.
    ReleasePatientImages();
    if (!LoadPatient(number)) return;
    if (AcquisitionModeOn && MainWindows.mouth) {
        LeaveRadiographyMode();
        AcquisitionModeOn = 0;
    }
    if (CurrentPatient.patient.number) PatientChanged(1);
}

// A Ctrl+right press inside the practice band swaps between the main and
// the alternate database ("ZWALTDB.INI", read again at each press). The
// Ctrl state is read from the keyboard, not from the message, so that a
// press forwarded from a child (whose parameters carry no key flags) counts.
void on_right_button(HWND main, LPARAM lp) {
    // The high bit of the key state marks a held key and makes the value negative, so zero or more
    // means Ctrl is up.
    if (GetKeyState(VK_CONTROL) >= 0) return;
    ReadAltDatabase();
    if (!AltDatabaseConfigured()) return;
    RECT band;
    GetPracticeBandRect(main, &band);
    if (!PtInRect(&band, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) return;
    // The patient is dropped before the switch, so a record of one database is never current while
    // the other is in use.
    DeselectPatient();
    if (AltDatabaseInUse())
        UseMainDatabase();
    else
        UseAltDatabase();
    RedrawPracticeBand(main);
}

// The close question; on Yes the placement is saved and the window destroyed.
void on_close(HWND main) {
    // Taken before the restore below, after which the window no longer counts as maximised. The
    // side windows are closed before the question, so they stay closed even when the answer is No.
    bool maximised = IsZoomed(main);
    CloseSideWindows();
    std::string question = FormatWithText(LanguageString(IDS_CONFIRM_QUIT, 255), MessageCaption);
    ShowNotice(HWND(), 0, nullptr);
    int answer =
        MessageBox(main, question.c_str(), MessageCaption, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2);
    if (answer != IDYES) return;
    WinHelp(main, nullptr, HELP_QUIT, 0);
    // Restoring first gives the window its normal rectangle for saving; the maximised state
    // travels separately as the last argument.
    SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    SaveWindowPos(main, kMainClassName, maximised ? 1 : 0);
    DestroyWindow(main);
}

// Users go before what they use: the session closes before the sensor driver is unloaded, file
// access is reset before the engine stops, and the video driver is closed before it is unloaded.
// The quit message comes last and ends the message loop.
void on_destroy(HWND main) {
    CloseAcquisitionSession();
    UnloadSensorDriver();
    ResetPatientFileAccess();
    BtrieveStop();
    KillTimer(main, kMainTimer);
    RemoveHelpHook();
    UnloadScanLibrary();
    ZwUnregisterSizesOfControls(main);
    EndDialogTexture(main);
    CloseVideoDriver(main);
    UnloadVideoDriver();
    MainWindows.main = HWND();
    PostQuitMessage(0);
}

ATOM register_class(LPCSTR name, UINT style, WNDPROC proc, HICON icon) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    // DefDlgProc keeps its own data in these extra bytes, so a class whose procedure ends in it
    // must reserve them.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = Modules.program;
    wc.hIcon = icon;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

} // namespace

int RegisterMainClasses() {
    HICON icon = LoadIcon(Modules.program, MAKEINTRESOURCE(1));
    if (!register_class(kMainClassName, CS_HREDRAW | CS_VREDRAW, MainWndProc, icon)) return -1;
    if (!register_class(kStatusLineClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, StatusLineProc,
                        HICON()))
        return -1;
    return 0;
}

void DeselectPatient() {
    ResetPatientFileAccess();
    // Zeroed before the closing and refreshing below, because EnablePatientCommands reads this
    // number to decide what to switch off.
    CurrentPatient.patient.number = 0;
    CloseSideWindows();
    ClearCurrentPatient();
    ShowPatient(MainWindows.main);
    EnablePatientCommands();
}

int CloseSideWindows() {
    if (MainWindows.notes) ToggleNotesWindow(0);
    if (MainWindows.mouth) ShowMouthWindow(0);
    CloseScanWindow();
    return 1;
}

LRESULT CALLBACK MainWndProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (LRESULT result = 0; HandleMainSurfaceMessage(w, message, wp, lp, &result)) return result;
    // The test for nonzero keeps message 0, WM_NULL, from being taken for a help request while no
    // help message is set.
    if (HelpMessage && message == HelpMessage) return OnHelpMessage(w, (HWND)wp);
    switch (message) {
    case WM_NCCREATE:
        // Enabled again at the end of start-up.
        SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_DISABLED);
        break;
    case WM_CREATE:
        on_create(w);
        break;
    case WM_INITDIALOG:
        on_init_dialog(w);
        return TRUE;
    case WM_TIMER:
        on_timer(w, wp);
        return 0;
    case WM_COMMAND:
        return MainCommand(w, LOWORD(wp), (HWND)lp);
    case WM_KEYDOWN:
        MainKeyDown(w, static_cast<UINT>(wp));
        return 0;
    case WM_CHAR:
        MainCharCommand(w, static_cast<UINT>(wp));
        return 0;
    case WM_MENUCHAR:
        return MainCharCommand(w, LOWORD(wp));
    case WM_ACTIVATE:
        on_activate(w, wp);
        return 0;
    // Hands the focus on to a visible popup, so that an open dialog keeps the keyboard when the
    // main window is focused.
    case WM_SETFOCUS:
        if (HWND popup = GetLastActivePopup(w); popup && popup != w && IsWindowVisible(popup))
            SetFocus(popup);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of this parameter itself, so they are masked off
        // before comparing. The side windows get the message as well as the default handling.
        if ((wp & 0xFFF0) == SC_SCREENSAVE) {
            if (MainWindows.notes) SendMessage(MainWindows.notes, message, wp, lp);
            if (MainWindows.mouth) SendMessage(MainWindows.mouth, message, wp, lp);
        }
        break;
    case WM_RBUTTONDOWN:
        on_right_button(w, lp);
        return 0;
    // For a mouse press this message carries the position in the parent's client coordinates, as
    // the button message does, so lp can be passed on unchanged.
    case WM_PARENTNOTIFY:
        // A right press on a child reaches the window as if made on it.
        if (LOWORD(wp) == WM_RBUTTONDOWN) PostMessage(w, WM_RBUTTONDOWN, wp, lp);
        break;
    case WM_USER + 199:
        select_patient_by_number(static_cast<std::int32_t>(lp));
        return 0;
    case WM_CLOSE:
        on_close(w);
        return 0;
    case WM_SYSCOLORCHANGE:
        RefreshSharedSystemColours();
        break;
    case WM_ACTIVATEAPP:
        // Zero means another program is coming to the front. On the way back the sensor session is
        // reopened once if the mark was set, and the mark is cleared.
        if (!wp) {
            DetectForeignPracticeWindow();
        } else if (SensorReopenMark) {
            ReopenAcquisitionSession();
            SensorReopenMark = 0;
        }
        break;
    case WM_DESTROY:
        on_destroy(w);
        return 0;
    default:
        break;
    }
    return DefDlgProc(w, message, wp, lp);
}
