/*
 * Lets a script answer dialogs and menus in place of a user, and records how they ended.
 * apply_dialog_script takes an answer matching the dialog's name and caption, and
 * apply_scripted_answer fills in its texts and then presses the chosen button. Menus use the same
 * answer and record queues under the fixed name "TrackPopupMenu". The callback for shown dialogs
 * is separate from the script.
 */
#include "dialog_script.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "dialogs.h"
#include "test_hooks.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/ui_script.h"

namespace zw::win {

namespace {

std::string caption_of(HWND hwnd) {
    char text[512];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

} // namespace

void apply_scripted_answer(HWND dialog, const zw::ui::Answer& answer) {
    // Texts of the form "<control id>=<text>" fill controls first.
    for (const std::string& t : answer.texts) {
        // Only the first "=" splits, so "1001=a=b" puts "a=b" into control 1001.
        auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        int id = std::atoi(t.substr(0, eq).c_str());
        SetDlgItemText(dialog, id, t.substr(eq + 1).c_str());
    }
    // Setting a text notifies the dialog, whose handler may already have closed it.
    if (!IsWindow(dialog)) return;
    int id = static_cast<int>(answer.result);
    HWND button = GetDlgItem(dialog, id);
    // An enabled button is clicked like a real one. Otherwise the command is posted, so a result
    // id without a usable button still reaches the dialog procedure.
    if (button && IsWindowEnabled(button))
        SendMessage(button, BM_CLICK, 0, 0);
    else
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    static_cast<LPARAM>(button.value));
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
    // Called through a copy, so the callback may replace or clear itself while running.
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
    // The window must still exist, since its name, caption, owner and style are read here;
    // otherwise nothing is recorded.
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
    // An empty result means no answer was scripted, which differs from a scripted choice of 0.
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
