#include "dialog_script.h"
#include "zw/modal_loops.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "dialogs.h"
#include "test_hooks.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/codepage.h"
#include "zw/ui_script.h"

namespace zw::win {

namespace {

std::string caption_of(HWND hwnd) {
    char text[512];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

} // namespace

namespace {

// The list and combo box messages that scripts use (the controls library
// defines the whole set; this layer only sends these few).
constexpr UINT kListFindExact = 0x01A2, kListSetSelection = 0x0185, kListSetCurrent = 0x0186;
constexpr UINT kComboFindExact = 0x0158, kComboSetCurrent = 0x014E;
constexpr LONG kListMultipleSelection = 0x0008 | 0x0800, kComboDropDownList = 0x0003;
constexpr int kSelectionChanged = 1, kComboEditChanged = 5, kComboClosedUp = 8;
constexpr LONG kComboSimple = 0x0001;

bool is_class(HWND control, const char* name) {
    char cls[64] = {};
    GetClassName(control, cls, sizeof cls);
    return zw::equal_nocase_1252(cls, name);
}

void notify_parent(HWND control, int code) {
    SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                static_cast<LPARAM>(control.value));
}

// A control takes a scripted text as a person would give it: an edit field
// gets the text, a list or a drop-down list has the entry of that text
// selected, a drop-down one then closing up (an editable combo box without
// it gets the text), a check box
// or radio button is checked by "1" and cleared by "0".
void fill_control(HWND dialog, int id, const std::string& text) {
    HWND control = GetDlgItem(dialog, id);
    if (control && is_class(control, "ListBox")) {
        LRESULT i = SendMessage(control, kListFindExact, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
        if (i < 0) return;
        if (GetWindowLong(control, GWL_STYLE) & kListMultipleSelection)
            SendMessage(control, kListSetSelection, TRUE, i);
        else
            SendMessage(control, kListSetCurrent, static_cast<WPARAM>(i), 0);
        notify_parent(control, kSelectionChanged);
        return;
    }
    if (control && is_class(control, "ComboBox")) {
        LRESULT i = SendMessage(control, kComboFindExact, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str()));
        if (i >= 0) {
            SendMessage(control, kComboSetCurrent, static_cast<WPARAM>(i), 0);
            notify_parent(control, kSelectionChanged);
            // A choice in a dropped list ends with the list closing up.
            if ((GetWindowLong(control, GWL_STYLE) & 3) != kComboSimple)
                notify_parent(control, kComboClosedUp);
        } else if ((GetWindowLong(control, GWL_STYLE) & 3) != kComboDropDownList) {
            SetWindowText(control, text.c_str());
            notify_parent(control, kComboEditChanged);
        }
        return;
    }
    if (control && is_class(control, "Button") && (text == "0" || text == "1")) {
        LONG kind = GetWindowLong(control, GWL_STYLE) & 0x0F;
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) {
            bool want = text == "1";
            bool checked = SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (want != checked && IsWindowEnabled(control)) SendMessage(control, BM_CLICK, 0, 0);
            if ((SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != want)
                SendMessage(control, BM_SETCHECK, want ? BST_CHECKED : BST_UNCHECKED, 0);
            return;
        }
    }
    SetDlgItemText(dialog, id, text.c_str());
}

bool dialog_ended(HWND dialog) {
    Window* w = find_window(dialog);
    return !w || (w->dialog && w->dialog->ended);
}

void press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && IsWindowEnabled(button))
        SendMessage(button, BM_CLICK, 0, 0);
    else
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    static_cast<LPARAM>(button.value));
}

} // namespace

void apply_scripted_answer(HWND dialog, const zw::ui::Answer& answer) {
    // Texts of the form "<control id>=<text>" fill controls first.
    for (const std::string& t : answer.texts) {
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        fill_control(dialog, std::atoi(t.substr(0, eq).c_str()), t.substr(eq + 1));
    }
    if (dialog_ended(dialog)) return;
    press(dialog, static_cast<int>(answer.result));
    // Further buttons while the dialog stays up: each press has run (and
    // whatever dialog it opened has been answered) before the next.
    for (std::intptr_t id : answer.then) {
        if (dialog_ended(dialog)) return;
        press(dialog, static_cast<int>(id));
    }
}

namespace {
std::function<bool(HWND)>& shown_callback() {
    static std::function<bool(HWND)> cb;
    return cb;
}
} // namespace

void set_dialog_shown_callback(std::function<bool(HWND)> cb) {
    shown_callback() = std::move(cb);
}

bool notify_dialog_shown(HWND dialog) {
    auto cb = shown_callback();
    return cb && cb(dialog);
}

void apply_dialog_script(HWND dialog) {
    Window* w = find_window(dialog);
    if (!w) return;
    std::string name = w->dialog ? w->dialog->name : std::string();
    auto answer = zw::ui::take_answer(zw::ui::Kind::Dialog, name, caption_of(dialog), "");
    if (answer) apply_scripted_answer(dialog, *answer);
}

void record_dialog_end(HWND dialog, INT_PTR result) {
    Window* w = find_window(dialog);
    if (!w) return;
    std::string name = w->dialog ? w->dialog->name : std::string();
    zw::ui::record({zw::ui::Kind::Dialog,
                    name,
                    caption_of(dialog),
                    "",
                    w->owner ? w->owner->handle.value : 0u,
                    w->style,
                    static_cast<std::intptr_t>(result),
                    {}});
}

std::optional<UINT> scripted_menu_choice(HMENU) {
    auto answer = zw::ui::take_answer(zw::ui::Kind::Dialog, "TrackPopupMenu", "", "");
    if (!answer) return std::nullopt;
    return static_cast<UINT>(answer->result);
}

void record_menu_choice(HMENU menu, UINT chosen) {
    zw::ui::record({zw::ui::Kind::Dialog,
                    "TrackPopupMenu",
                    "",
                    "",
                    0,
                    menu.value,
                    static_cast<std::intptr_t>(chosen),
                    {}});
}

} // namespace zw::win

void zw::modal_dialog_shown(HWND dialog) {
    if (!zw::win::find_window(dialog)) return;
    if (!zw::win::notify_dialog_shown(dialog)) zw::win::apply_dialog_script(dialog);
}

void zw::modal_dialog_ended(HWND dialog, INT_PTR result) {
    zw::win::record_dialog_end(dialog, result);
}
