/*
 * Runs the common dialogs from templates built in memory, answers them from a script and keeps
 * their error code. A dialog's procedure calls play_script, which takes a prepared answer, lets
 * the dialog fill itself in and then presses OK or Cancel. With no answer the dialog is left to
 * the user, or cancelled when there is no display.
 */
#include "common_dialog.h"

#include <cstdlib>
#include <cstring>

#include "win/commdlg.h"
#include "win/core.h"

namespace zw::controls {

namespace {
// One per thread, so a caller must ask for the error on the thread that ran the dialog.
thread_local DWORD t_error = 0;
} // namespace

bool french() {
    return PRIMARYLANGID(GetUserDefaultLangID()) == LANG_FRENCH;
}

INT_PTR run_dialog(HWND owner, const TemplateWriter& t, DLGPROC proc, LPARAM param) {
    return DialogBoxIndirectParam(HINSTANCE(), static_cast<LPCDLGTEMPLATE>(t.data()), owner, proc, param);
}

void play_script(HWND dialog, std::string_view name, const std::function<bool(const zw::ui::Answer&)>& apply,
                 const std::function<bool()>& finished) {
    char caption[256] = {};
    GetWindowText(dialog, caption, sizeof caption);
    // As a person would: a disabled button cannot be pressed.
    auto press = [&](int id) {
        HWND b = GetDlgItem(dialog, id);
        if (!b)
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        else if (IsWindowEnabled(b))
            SendMessage(b, BM_CLICK, 0, 0);
    };
    if (auto answer = zw::commdlg::take_answer(name, caption)) {
        bool ok = answer->result == IDOK && apply(*answer);
        if (IsWindow(dialog) && !finished()) press(ok ? IDOK : IDCANCEL);
        // Catches a press that did not end the dialog, such as a disabled OK. The command bypasses
        // the button, so a scripted dialog does not stay waiting.
        if (IsWindow(dialog) && !finished()) SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (!zw::commdlg::cancel_when_unanswered()) return;
    // Input already queued (a test drives the dialog itself) is left to do so.
    if (HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int tell(HWND dialog, const std::string& text, UINT type) {
    char caption[256] = {};
    GetWindowText(dialog, caption, sizeof caption);
    return MessageBox(dialog, text.c_str(), caption, type);
}

HWND owner_window(HWND owner) {
    if (!owner || !IsWindow(owner)) return HWND();
    // The top-level window is used, so a child control given as owner still has its whole window
    // disabled.
    return GetAncestor(owner, GA_ROOT);
}

} // namespace zw::controls

namespace zw::commdlg {

void set_extended_error(DWORD code) {
    zw::controls::t_error = code;
}

DWORD extended_error() {
    return zw::controls::t_error;
}

std::optional<zw::ui::Answer> take_answer(std::string_view name, std::string_view caption) {
    return zw::ui::take_answer(zw::ui::Kind::CommonDialog, name, caption, "");
}

bool cancel_when_unanswered() {
    // A non-empty ZENLA_DISPLAY decides alone; DISPLAY counts only without it.
    const char* d = std::getenv("ZENLA_DISPLAY");
    if (d && *d) return std::strcmp(d, "headless") == 0;
    return !std::getenv("DISPLAY");
}

void record(const Asked& asked, bool ok, std::vector<std::string> chosen) {
    zw::ui::record({zw::ui::Kind::CommonDialog, asked.name, asked.caption, asked.text, asked.owner.value,
                    asked.flags, ok ? 1 : 0, std::move(chosen)});
}

} // namespace zw::commdlg

DWORD CommDlgExtendedError() {
    return zw::commdlg::extended_error();
}
