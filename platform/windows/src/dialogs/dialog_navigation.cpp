// Tab and group order of dialog controls, and moving the focus among them.
#include <algorithm>
#include <optional>
#include <vector>

#include "dialogs.h"
#include "win/user.h"
#include "window_table.h"

namespace zw::win {

namespace {

// The control's own flags, whether or not the dialog is shown yet.
bool usable(HWND c) {
    LONG style = GetWindowLong(c, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of a dialog in tab order; controls that hold controls
// (WS_EX_CONTROLPARENT) are walked into.
void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetWindowLong(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && usable(c)) {
            collect(c, out);
            continue;
        }
        out.push_back(c);
    }
}

std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> v;
    collect(dialog, v);
    return v;
}

// Where `control` is in the list: itself, or the control that holds it (the
// focus may be a control's own child, such as a combo box's edit field).
std::optional<std::size_t> position_of(const std::vector<HWND>& all, HWND dialog, HWND control) {
    for (HWND c = control; c && c != dialog; c = GetParent(c)) {
        auto it = std::find(all.begin(), all.end(), c);
        if (it != all.end()) return static_cast<std::size_t>(it - all.begin());
    }
    return std::nullopt;
}

} // namespace

void update_default_button(HWND dialog, HWND new_focus) {
    LRESULT new_code = new_focus ? SendMessage(new_focus, WM_GETDLGCODE, 0, 0) : 0;
    bool focus_is_push = (new_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    HWND def_button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : HWND();
    for (HWND c : controls_of(dialog)) {
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        bool should_be_default = focus_is_push ? c == new_focus : c == def_button;
        bool is_default = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (should_be_default != is_default)
            SendMessage(c, BM_SETSTYLE, should_be_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void dialog_set_focus(HWND dialog, HWND control) {
    update_default_button(dialog, control);
    SetFocus(control);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, 0x00B1 /* EM_SETSEL */, 0, -1);
}

HWND find_mnemonic(HWND dialog, unsigned char ch) {
    auto up = [](unsigned char c) {
        return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    };
    std::vector<HWND> all = controls_of(dialog);
    if (all.empty()) return HWND();
    std::size_t start = position_of(all, dialog, GetFocus()).value_or(all.size() - 1) + 1;
    for (std::size_t n = 0; n < all.size(); ++n) {
        HWND c = all[(start + n) % all.size()];
        if (!usable(c)) continue;
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if ((code & DLGC_STATIC) && (GetWindowLong(c, GWL_STYLE) & SS_NOPREFIX)) continue;
        char text[256];
        GetWindowText(c, text, sizeof text);
        for (const char* p = text; *p; ++p) {
            if (*p != '&') continue;
            if (p[1] == '&') {
                ++p;
                continue;
            }
            if (p[1] && up(static_cast<unsigned char>(p[1])) == up(ch)) return c;
            break;
        }
    }
    return HWND();
}

void press_control(HWND dialog, HWND control) {
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        // A label's mnemonic moves to the control after it.
        HWND next = GetNextDlgTabItem(dialog, control, FALSE);
        if (next) dialog_set_focus(dialog, next);
        return;
    }
    if (code & DLGC_BUTTON || code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            dialog_set_focus(dialog, control);
        SendMessage(control, BM_CLICK, 0, 0);
        return;
    }
    dialog_set_focus(dialog, control);
}

} // namespace zw::win

using namespace zw::win;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = controls_of(dialog);
    if (all.empty()) return HWND();
    std::size_t n = all.size();
    // A NULL control (or one not in the dialog): start before the first
    // (or after the last).
    std::size_t pos = position_of(all, dialog, control).value_or(previous ? 0 : n - 1);
    for (std::size_t step = 1; step <= n; ++step) {
        std::size_t i = previous ? (pos + n - step) % n : (pos + step) % n;
        HWND c = all[i];
        if (usable(c) && (GetWindowLong(c, GWL_STYLE) & WS_TABSTOP)) return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = controls_of(dialog);
    if (all.empty()) return HWND();
    std::size_t n = all.size();
    std::size_t pos = position_of(all, dialog, control).value_or(0);
    // The group: from the WS_GROUP control at or before, to before the next one.
    std::size_t first = pos;
    while (first > 0 && !(GetWindowLong(all[first], GWL_STYLE) & WS_GROUP)) --first;
    std::size_t last = pos;
    while (last + 1 < n && !(GetWindowLong(all[last + 1], GWL_STYLE) & WS_GROUP)) ++last;
    std::size_t size = last - first + 1;
    for (std::size_t step = 1; step <= size; ++step) {
        std::size_t rel =
            previous ? (pos - first + size - step) % size : (pos - first + step) % size;
        HWND c = all[first + rel];
        if (usable(c)) return c;
    }
    return control;
}
