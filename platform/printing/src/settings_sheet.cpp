// The settings sheet of a printer: paper, orientation, resolution and the
// output target, shown modal by DocumentProperties with DM_IN_PROMPT.
#include "settings_sheet.h"

#include <cstdio>

#include "device_settings.h"
#include "dialog_common.h"
#include "dialog_template.h"
#include "win/combo_box.h"
#include "win/commdlg.h"
#include "win/edit.h"
#include "win/user.h"
#include "zw/common_dialogs.h"

namespace zw::printing {

namespace {

// Builds a dialog template in memory, runs it modal and hands the choices back only after OK. The
// state lives on the stack of the function that shows the sheet and reaches the dialog procedure
// through DWLP_USER; it holds a working copy of the settings. A scripted answer is fetched while
// the dialog starts, then played by a posted message that fills the same controls and sends the
// same button command as a user would, so both ways end in the same code. The outcome is recorded
// after the dialog closes.
constexpr const char* kName = "DocumentProperties";

// The printer is borrowed and must outlive the dialog. The answer stays empty when no script
// supplied one.
struct SheetState {
    const Printer* printer = nullptr;
    PrintSettings settings;
    std::string caption;
    std::optional<zw::ui::Answer> answer;
};

std::vector<std::string> chosen_fields(const PrintSettings& s) {
    return {std::string("paper=") + name_of_paper(s.paper),
            std::string("orientation=") +
                (s.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"),
            "dpi=" + std::to_string(s.dpi), "target=" + s.target};
}

void show_settings(HWND dlg, const PrintSettings& s) {
    std::vector<std::string> papers;
    // Stays 0, the first paper, when the code in the settings is not in the table.
    int selected = 0;
    for (const PaperName& p : paper_names()) {
        if (p.code == s.paper) selected = static_cast<int>(papers.size());
        // Papers are added in table order, so a combo index is also an index into paper_names();
        // read_settings relies on this.
        papers.emplace_back(p.name);
    }
    fill_combo(dlg, kPaperCombo, papers, selected);
    CheckRadioButton(dlg, kRadio1, kRadio2,
                     s.orientation == DMORIENT_LANDSCAPE ? kRadio2 : kRadio1);
    // A resolution other than 300 shows as 600, and OK then returns 600.
    CheckRadioButton(dlg, kRadio3, kRadio4, s.dpi == 300 ? kRadio3 : kRadio4);
    SetDlgItemText(dlg, kTargetEdit, s.target.c_str());
}

// Takes the settings by value and overwrites only what the sheet shows, so the other fields pass
// through as they were.
PrintSettings read_settings(HWND dlg, PrintSettings s) {
    int paper = combo_selection(dlg, kPaperCombo);
    // An index outside the table, such as a negative one, leaves the paper unchanged.
    if (paper >= 0 && paper < static_cast<int>(paper_names().size()))
        s.paper = paper_names()[paper].code;
    s.orientation = IsDlgButtonChecked(dlg, kRadio2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    s.dpi = IsDlgButtonChecked(dlg, kRadio3) ? 300 : 600;
    std::string target = item_text(dlg, kTargetEdit);
    while (!target.empty() && target.back() == ' ') target.pop_back();
    while (!target.empty() && target.front() == ' ') target.erase(target.begin());
    // The blanks go before the cut, so leading ones do not use up the permitted length.
    s.target = target.substr(0, kTargetChars - 1);
    return s;
}

// Plays a scripted answer as the user would: fields, then OK or Cancel.
void play_answer(HWND dlg, const zw::ui::Answer& answer) {
    // A field that the answer does not name keeps the value the sheet opened with.
    auto fields = answer_fields(answer.texts);
    if (auto it = fields.find("paper"); it != fields.end())
        select_combo_text(dlg, kPaperCombo, it->second);
    if (auto it = fields.find("orientation"); it != fields.end())
        CheckRadioButton(dlg, kRadio1, kRadio2, it->second == "landscape" ? kRadio2 : kRadio1);
    if (auto it = fields.find("dpi"); it != fields.end())
        CheckRadioButton(dlg, kRadio3, kRadio4, it->second == "300" ? kRadio3 : kRadio4);
    if (auto it = fields.find("target"); it != fields.end())
        SetDlgItemText(dlg, kTargetEdit, it->second.c_str());
    // A result other than IDOK counts as Cancel.
    const int button = answer.result == IDOK ? IDOK : IDCANCEL;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

INT_PTR CALLBACK sheet_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; messages can arrive before that, so the
    // later cases test it.
    auto* state = reinterpret_cast<SheetState*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<SheetState*>(lParam);
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        show_settings(dlg, state->settings);
        char hint[400];
        // The hint text is itself the format and receives one string, the first port, or an empty
        // string for a printer without ports.
        std::snprintf(hint, sizeof hint, dialog_texts().output_hint,
                      state->printer->ports.empty() ? "" : state->printer->ports.front().c_str());
        SetDlgItemText(dlg, kWhereText, hint);
        centre_on_screen(dlg);
        state->answer = zw::commdlg::take_answer(kName, state->caption);
        // Posted rather than sent, so that it is handled after WM_INITDIALOG has returned and the
        // dialog runs its message loop.
        if (state->answer || zw::commdlg::cancel_when_unanswered())
            PostMessage(dlg, zw::commdlg::kPlayScriptMessage, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (!state) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // The controls are read before EndDialog, into the working copy that the caller of the
            // dialog picks up afterwards.
            state->settings = read_settings(dlg, state->settings);
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        if (message == zw::commdlg::kPlayScriptMessage && state) {
            // With no answer the sheet cancels itself, unless input is already waiting. The high
            // word of GetQueueStatus tells what is in the queue now; the low word would tell only
            // what was added since the last check.
            if (state->answer)
                play_answer(dlg, *state->answer);
            else if (!(HIWORD(GetQueueStatus(QS_INPUT)) &
                       QS_INPUT)) // a test may drive it with input
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

int show_settings_sheet(HWND owner, const Printer& printer, PrintSettings& settings) {
    const DialogTexts& t = dialog_texts();
    SheetState state;
    state.printer = &printer;
    state.settings = settings;
    char caption[200];
    std::snprintf(caption, sizeof caption, t.properties_of, printer.name.c_str());
    state.caption = caption;

    TemplateBuilder tmpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 220, 168, caption);
    // WS_GROUP on the first button of each radio pair and on the edit field ends the group before
    // it, so checking a resolution does not clear the orientation. Controls that the code never
    // addresses share the id 0xFFFF.
    tmpl.control("Button", t.paper, 0xFFFF, BS_GROUPBOX, 7, 4, 206, 30)
        .control("Static", t.size, 0xFFFF, SS_LEFT, 14, 18, 44, 8)
        .control("ComboBox", "", kPaperCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 16,
                 90, 80)
        .control("Button", t.orientation, 0xFFFF, BS_GROUPBOX, 7, 38, 100, 42)
        .control("Button", t.portrait, kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 50,
                 86, 10)
        .control("Button", t.landscape, kRadio2, BS_AUTORADIOBUTTON, 14, 64, 86, 10)
        .control("Button", t.resolution, 0xFFFF, BS_GROUPBOX, 113, 38, 100, 42)
        .control("Button", "300 dpi", kRadio3, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 120, 50,
                 86, 10)
        .control("Button", "600 dpi", kRadio4, BS_AUTORADIOBUTTON, 120, 64, 86, 10)
        .control("Button", t.output, 0xFFFF, BS_GROUPBOX, 7, 84, 206, 52)
        .control("Edit", "", kTargetEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 14,
                 98, 192, 13)
        .control("Static", "", kWhereText, SS_LEFT, 14, 118, 192, 10)
        .control("Button", t.ok, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 106, 146, 50, 14)
        .control("Button", t.cancel, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 146, 50, 14);
    INT_PTR result = DialogBoxIndirectParam(HINSTANCE(), static_cast<LPCDLGTEMPLATE>(tmpl.data()),
                                            owner, sheet_proc, reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created returns 0 or -1, which counts as cancelled here and is
    // recorded that way, with no fields.
    const bool ok = result == IDOK;
    zw::commdlg::Asked asked;
    asked.name = kName;
    asked.caption = caption;
    asked.text = "printer=" + printer.name;
    asked.owner = owner;
    zw::commdlg::record(asked, ok, ok ? chosen_fields(state.settings) : std::vector<std::string>{});
    if (!ok) return IDCANCEL;
    // The only write to the caller's settings.
    settings = state.settings;
    return IDOK;
}

} // namespace zw::printing
