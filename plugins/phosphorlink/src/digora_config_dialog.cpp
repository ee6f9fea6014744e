/*
 * Runs the modal configuration dialog, which opens a scanner session of its own and closes the
 * server connection when it is destroyed. A calibration or set-up runs inside the button's
 * WM_COMMAND handler: a nested loop pumps messages and polls the scanner, so the dialog procedure
 * is re-entered while the run is on. The two sides meet in g_end_run, g_brightness and a window
 * property that marks the run. Settings reach the ini file only through OK.
 */
#include "digora_config_dialog.h"

#include <algorithm>
#include <cstdio>

#include "digora_settings.h"
#include "phosphor_ids.h"
#include "phosphorlink.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/scroll_bar.h"
#include "win/time.h"
#include "win/user.h"

namespace phosphorlink {
namespace {

// Window property present while the poll loop runs. It makes Calibrate, Set-up and OK do nothing
// and turns Cancel into a request to stop.
constexpr char kRunningProperty[] = "DigoraRun";
// Rest between polls when no message is pending (the test clock moves on).
constexpr DWORD kPollRestMs = 20;

// Raised by handlers that run while the loop in RunDigoraCalibration pumps messages; the loop
// tests it after each turn and clears it when a run starts.
bool g_end_run = false;
int g_brightness = 0;

void show_value(HWND dialog) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", g_brightness);
    SetDlgItemText(dialog, IDC_DIGORA_VALUE, text);
}

void show_status(HWND dialog, const DsdStatus& status) {
    SetDlgItemText(dialog, IDC_DIGORA_STATUS, status.state_text().c_str());
}

// One pending message, dialog messages to the dialog; false when none was pending.
bool handle_one_message(HWND dialog) {
    MSG msg;
    if (!PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) return false;
    // The dialog can be gone while messages are still pending. IsDialogMessage dispatches what it
    // handles, so only a message it declines is translated and dispatched here.
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

void set_buttons(HWND dialog, bool enable) {
    // Cancel is left out, since it must stay usable to stop a run.
    for (int id : {IDC_DIGORA_CALIBRATE, IDC_DIGORA_SETUP, IDOK}) EnableWindow(GetDlgItem(dialog, id), enable);
}

} // namespace

int ScrollBarStep(int code, int thumb, int current) {
    int value = current;
    switch (code) {
    case SB_LINELEFT: value -= 1; break;
    case SB_LINERIGHT: value += 1; break;
    case SB_PAGELEFT: value -= 10; break;
    case SB_PAGERIGHT: value += 10; break;
    case SB_THUMBPOSITION:
    // Restores the sign of a 16-bit thumb position: 65526 becomes -10.
    case SB_THUMBTRACK: value = static_cast<std::int16_t>(thumb); break;
    case SB_LEFT: value = -99; break;
    case SB_RIGHT: value = 99; break;
    default: break;
    }
    // Steps past an end stop there: 95 and a page right give 105, returned as 99.
    return std::clamp(value, -99, 99);
}

void RunDigoraCalibration(HWND dialog, bool calibrate) {
    g_end_run = false;
    // States are unsigned 16-bit values, so -1 matches none and the first state polled is shown if
    // this first query fails.
    int shown = -1;
    if (const auto status = GetScannerStatus()) {
        show_status(dialog, *status);
        shown = status->state();
    }
    // Set before the first message is pumped, so that a second click cannot start a run within
    // this one.
    SetProp(dialog, kRunningProperty, HANDLE(1));
    bool accepted = false;
    for (;;) {
        if (!handle_one_message(dialog)) Sleep(kPollRestMs);
        if (g_end_run || !IsWindow(dialog)) break;
        const auto status = GetScannerStatus();
        if (!status) {
            // A failed query is retried while the server lives; only a dead server ends the run
            // here.
            if (!ServerAlive()) break;
            continue;
        }
        if (status->state() != shown) show_status(dialog, *status);
        shown = status->state();
        if (status->state() == kStateCalibrated || status->state() == kStateSetUp) break;
        // The command waits for the ready state and is repeated on later polls until the answer is
        // 0; after that it is not sent again in this run.
        if (status->state() == kStateReady && !accepted) {
            const LRESULT answer = calibrate ? SendCommand("dsdSetReadyForCalibration %lx %lx", 1ul,
                                                           static_cast<unsigned long>(static_cast<std::uint32_t>(g_brightness)))
                                             : SendCommand("dsdSetup");
            accepted = answer == 0;
        }
    }
    if (IsWindow(dialog)) RemoveProp(dialog, kRunningProperty);
    // A scanner left busy is cancelled; one that stays busy is left so after
    // a bound, its state text shown, rather than holding the workstation.
    for (int attempt = 0; attempt < kCancelAttempts; ++attempt) {
        const auto status = GetScannerStatus();
        if (!status || !IsBusyState(status->state())) return;
        SendCommand("dsdCancel");
        // Messages are still handled between attempts. With none pending, 50 rests of 20 ms add up
        // to about one second, besides the time the server takes.
        if (!handle_one_message(dialog)) Sleep(kPollRestMs);
    }
    if (const auto status = GetScannerStatus(); status && IsBusyState(status->state()) && IsWindow(dialog))
        show_status(dialog, *status);
}

INT_PTR CALLBACK DigoraConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND status_text = GetDlgItem(dialog, IDC_DIGORA_STATUS);
        // The session is only tried once the server is connected; the dialog receives its events
        // and the status text its errors.
        const bool opened = ConnectServer() && OpenDsdSession(dialog, status_text, kDialogFlags);
        const DigoraSettings s = ReadDigoraSettings(IniPath());
        g_brightness = s.brightness;
        HWND bar = GetDlgItem(dialog, IDC_DIGORA_SCROLL);
        SetScrollRange(bar, SB_CTL, -99, 99, FALSE);
        SetScrollPos(bar, SB_CTL, g_brightness, TRUE);
        show_value(dialog);
        CheckDlgButton(dialog, IDC_DIGORA_AUTO, s.auto_contrast == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_DIGORA_ON_TOP, s.always_on_top ? BST_CHECKED : BST_UNCHECKED);
        // An opening error stays in view rather than the state behind it.
        if (const auto status = opened ? GetScannerStatus() : std::nullopt) show_status(dialog, *status);
        return TRUE;
    }
    case WM_HSCROLL: {
        HWND bar = GetDlgItem(dialog, IDC_DIGORA_SCROLL);
        const int value = ScrollBarStep(LOWORD(wparam), static_cast<std::int16_t>(HIWORD(wparam)), g_brightness);
        if (value != g_brightness) {
            g_brightness = value;
            SetScrollPos(bar, SB_CTL, g_brightness, TRUE);
            show_value(dialog);
        }
        (void)lparam;
        return TRUE;
    }
    case kDsdEvent: {
        SetDlgItemText(dialog, IDC_DIGORA_STATUS, EventText(wparam).c_str());
        // The end of a run can come by this event or by the state the loop polls; either one is
        // enough.
        if (wparam == kEventCalibrated || wparam == kEventSetUp) g_end_run = true;
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_DIGORA_CALIBRATE:
        case IDC_DIGORA_SETUP:
            // The run pumps messages, so this handler can be entered again before the first call
            // returns.
            if (GetProp(dialog, kRunningProperty)) return TRUE;
            g_brightness = GetScrollPos(GetDlgItem(dialog, IDC_DIGORA_SCROLL), SB_CTL);
            set_buttons(dialog, false);
            RunDigoraCalibration(dialog, LOWORD(wparam) == IDC_DIGORA_CALIBRATE);
            if (IsWindow(dialog)) set_buttons(dialog, true);
            return TRUE;
        case IDOK: {
            if (GetProp(dialog, kRunningProperty)) return TRUE;
            DigoraSettings s = ReadDigoraSettings(IniPath());
            s.auto_contrast = IsDlgButtonChecked(dialog, IDC_DIGORA_AUTO) == BST_CHECKED ? 1 : 0;
            s.always_on_top = IsDlgButtonChecked(dialog, IDC_DIGORA_ON_TOP) == BST_CHECKED ? 1 : 0;
            s.brightness = g_brightness;
            WriteDigoraSettings(IniPath(), s);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            // During a run the dialog stays open and only the loop is told to stop; another Cancel
            // after the run closes it.
            if (GetProp(dialog, kRunningProperty)) {
                SetDlgItemText(dialog, IDC_DIGORA_STATUS, "");
                g_end_run = true;
            } else {
                EndDialog(dialog, 0);
            }
            return TRUE;
        default: return FALSE;
        }
    // Reached after OK and Cancel alike, so the connection does not outlive the dialog.
    case WM_DESTROY: CloseServer(); return FALSE;
    default: return FALSE;
    }
}

DWORD DigoraConfigDlg(HWND owner) {
    return static_cast<DWORD>(
        DialogBoxParam(ModuleInstance(), MAKEINTRESOURCE(IDD_DIGORA_CONFIG), owner, &DigoraConfigDlgProc, 0));
}

} // namespace phosphorlink
