// What the common dialogs share: their texts in the user's language, the
// running of a dialog built in memory, and the playing of scripted answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "template_writer.h"
#include "win/user.h"
#include "zw/common_dialogs.h"

namespace zw::controls {

// The user's language picks French or English texts.
bool french();
inline const char* tr(const char* fr, const char* en) {
    return french() ? fr : en;
}

// Runs a modal dialog from a template; `param` reaches WM_INITDIALOG.
INT_PTR run_dialog(HWND owner, const TemplateWriter& t, DLGPROC proc, LPARAM param);

// Called by a common dialog's procedure on zw::commdlg::kPlayScriptMessage:
// a queued answer is applied by `apply` (which fills the fields and says
// whether to press OK); unanswered on the headless screen, with no input
// waiting, the dialog is cancelled. A dialog that is still open after a
// scripted OK (its checks refused the answer) is cancelled, so that a
// script never leaves a dialog waiting.
void play_script(HWND dialog, std::string_view name, const std::function<bool(const zw::ui::Answer&)>& apply,
                 const std::function<bool()>& finished);

// Shows a message box over a common dialog with its caption.
int tell(HWND dialog, const std::string& text, UINT type);

// The owner a common dialog takes: the given window's top-level window.
HWND owner_window(HWND owner);

} // namespace zw::controls
