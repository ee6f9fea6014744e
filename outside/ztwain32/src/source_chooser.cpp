// Ordinal 100: which SANE device a TWAIN source scans from.
#include <string>
#include <vector>

#include "bridge.h"
#include "sane_scanner.h"
#include "twain_settings.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/user.h"
#include "ztwain32_ids.h"

namespace ztwain {
namespace {

// Lives on SelectSource's stack while the modal dialog runs; ChooserProc reaches it through the
// pointer kept in DWLP_USER and leaves the choice in it.
struct ChooserState {
    std::string source;
    std::vector<DeviceEntry> devices;
    std::string chosen;
};

std::string entry_text(const DeviceEntry& d) {
    return d.name + " - " + d.vendor + " " + d.model;
}

void fill(HWND dialog, const ChooserState& state) {
    const std::string label = state.devices.empty() ? "Aucun scanner pour la source " + state.source
                                                    : "Scanner de la source " + state.source + " :";
    SetDlgItemText(dialog, IDC_CHOOSER_LABEL, label.c_str());
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    const std::string current = ReadSourceSettings(state.source).device;
    // The first device stays selected when the saved one is empty or no longer listed.
    int selected = 0;
    for (std::size_t i = 0; i < state.devices.size(); ++i) {
        const std::string text = entry_text(state.devices[i]);
        // ChooserProc uses the list index as an index into devices, so the box must keep the order
        // of these additions.
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (state.devices[i].name == current) selected = static_cast<int>(i);
    }
    if (state.devices.empty())
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    else
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, hence the test of state before a choice is
    // read.
    auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        fill(dialog, *reinterpret_cast<ChooserState*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const bool chosen = id == IDOK || (id == IDC_CHOOSER_LIST && HIWORD(wParam) == LBN_DBLCLK);
        if (chosen && state) {
            const auto index = SendDlgItemMessage(dialog, IDC_CHOOSER_LIST, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 without a selection; the dialog then stays open.
            if (index < 0 || static_cast<std::size_t>(index) >= state->devices.size()) return TRUE;
            state->chosen = state->devices[static_cast<std::size_t>(index)].name;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

} // namespace

int WINAPI SelectSource(HWND owner, HWND, LPCSTR source, int) {
    ChooserState state;
    state.source = source ? source : "";
    {
        // SANE runs only while the devices are listed. The entries hold their own strings, so the
        // dialog can use them after the session has ended.
        SaneSession sane;
        state.devices = sane.devices();
    }
    const INT_PTR chosen = DialogBoxParam(ModuleInstance(), MAKEINTRESOURCE(IDD_TWAIN_CHOOSER), owner,
                                          ChooserProc, reinterpret_cast<LPARAM>(&state));
    // A cancel gives 0 and a dialog that could not be created gives -1; in both cases the settings
    // stay as they were.
    if (chosen != 1 || state.chosen.empty() || state.source.empty()) return 0;
    WriteSourceDevice(state.source, state.chosen);
    return 1;
}

} // namespace ztwain
