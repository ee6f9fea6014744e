// Keys and mnemonics of the main window, mapped onto its commands.
#include <cctype>
#include <cstring>

#include "card_show.h"
#include "main_commands.h"
#include "main_window.h"
#include "patient_panel.h"
#include "patient_store.h"
#include "program_state.h"
#include "win/controls.h"
#include "win/keyboard_state.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

constexpr UINT kCtrlN = 14;
constexpr int kMnemonicTextSize = 64;

// One row of the key table: the command a key gives alone and the one it gives with Ctrl.
struct KeyCommand {
    UINT key;
    WORD plain;
    WORD with_ctrl;
    bool posted_with_ctrl; // posted as is, without pressing the button
};

// Keys that press a button; the same command with and without Ctrl unless told.
constexpr KeyCommand kKeyCommands[] = {
    {VK_PRIOR, IDC_MAIN_PREVIOUS_PATIENT, 109, false},
    {VK_NEXT, IDC_MAIN_NEXT_PATIENT, 110, false},
    {VK_INSERT, IDC_MAIN_NEW_PATIENT, IDC_MAIN_NEW_PATIENT, false},
    {VK_F2, 114, 114, false},
    {VK_F3, IDC_MAIN_NOTES, IDC_MAIN_NOTES, false},
    {VK_F4, IDC_MAIN_MOUTH, IDC_MAIN_MOUTH, false},
    {VK_F5, IDC_MAIN_ACQUISITION, IDC_MAIN_IMAGE_PROGRAM, true},
    {VK_F6, 102, 102, false},
    {VK_F7, IDC_MAIN_PATIENT_CARD, IDC_MAIN_PATIENT_CARD, false},
    {VK_F8, 1501, 1501, false},
    {VK_F9, 119, 119, false},
};

// Ctrl+Home stores the current patient's number and plain Home loads that patient again. Storing
// while no patient is current writes 0, after which Home does nothing.
void home(bool ctrl) {
    if (ctrl) {
        RememberedPatient = CurrentPatient.patient.number;
        return;
    }
    if (!RememberedPatient) return;
    LoadPatient(RememberedPatient);
    ShowPatient(MainWindows.main);
    EnablePatientCommands();
}

} // namespace

// All three messages are posted, not sent, so they are handled in this order after the key handler
// has returned. The command goes out even when the window has no such item, which lets a key give
// a command without a button.
void PressItem(HWND window, int id) {
    HWND item = GetDlgItem(window, id);
    if (item) PostMessage(item, BM_SETSTATE, TRUE, 0);
    PostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), LPARAM(0));
    if (item) PostMessage(item, BM_SETSTATE, FALSE, 0);
}

int FindMnemonicItem(HWND window, UINT character) {
    UINT wanted = static_cast<UINT>(std::toupper(static_cast<int>(character & 0xFF)));
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // At most 64 characters of the text are read, so a mnemonic further on is not found.
        char text[kMnemonicTextSize + 1] = "";
        GetWindowText(child, text, sizeof text);
        const char* amp = std::strchr(text, '&');
        if (!amp || !amp[1]) continue;
        // The cast keeps accented letters from reaching toupper as negative values, for which it
        // is undefined.
        if (static_cast<UINT>(std::toupper(static_cast<unsigned char>(amp[1]))) == wanted)
            return GetDlgCtrlID(child);
    }
    return 0;
}

void MainKeyDown(HWND main, UINT key) {
    if (!IsWindowEnabled(main)) return;
    // GetKeyState sets the top bit while the key is down, which makes the signed result negative.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_BACK:
    case VK_LEFT:
        SwitchPanelPage(0);
        return;
    case VK_TAB:
    case VK_RIGHT:
        SwitchPanelPage(1);
        return;
    case VK_HOME:
        home(ctrl);
        return;
    // Leaves no patient current: the side windows close first, then the panel and the patient
    // buttons follow the cleared state.
    case VK_DELETE:
        CloseSideWindows();
        ClearCurrentPatient();
        ShowPatient(MainWindows.main);
        EnablePatientCommands();
        return;
    case VK_F1:
        PostMessage(main, WM_COMMAND, IDC_MAIN_HELP, 0);
        return;
    default:
        break;
    }
    // Page Up presses the previous-patient button, while Ctrl+Page Up gives 109, which the
    // dispatcher treats as a search. Ctrl+F5 posts the image program's command directly and leaves
    // the button's look alone.
    for (const KeyCommand& k : kKeyCommands) {
        if (k.key != key) continue;
        if (ctrl && k.posted_with_ctrl)
            PostMessage(main, WM_COMMAND, k.with_ctrl, 0);
        else
            PressItem(main, ctrl ? k.with_ctrl : k.plain);
        return;
    }
}

// Enter stands for the search button and Ctrl+N, character 14, for the device configuration; other
// characters go through the button mnemonics.
LRESULT MainCharCommand(HWND main, UINT character) {
    if (!IsWindowEnabled(main)) return 0;
    UINT c = static_cast<UINT>(std::toupper(static_cast<int>(character & 0xFF)));
    int id = c == '\r'     ? IDC_MAIN_SEARCH_PATIENT
             : c == kCtrlN ? IDC_MAIN_DEVICE_CONFIG
                           : FindMnemonicItem(main, c);
    if (!id) return 0;
    HWND item = GetDlgItem(main, id);
    // PressItem posts the command whatever the button's state, so a disabled button must be
    // stopped here. Only the first match counts: if it is disabled, no later button with the same
    // letter is tried.
    if (!item || !IsWindowEnabled(item)) return 0;
    PressItem(main, id);
    return 0x10000;
}
