// Dialogs and the test script: a queued answer that fits a dialog (by its
// template name or caption) sets control texts and presses a button as soon
// as the dialog is up; every modal dialog is logged with its result.
#pragma once

#include <functional>

#include "win/types.h"

namespace zw::win {

void apply_dialog_script(HWND dialog);
// The test's callback for a dialog now shown; true when it answers.
bool notify_dialog_shown(HWND dialog);
void set_dialog_shown_callback(std::function<bool(HWND)> callback);
void record_dialog_end(HWND dialog, INT_PTR result);

} // namespace zw::win
