// Modal loops of a library's own (a tab dialog runs one) join the test
// scripts as DialogBox's loop does: the shown dialog goes to the test's
// callback (zw::test::on_dialog_shown) or its scripted answer, and its end
// is recorded in the log of what was shown (zw/ui_script.h).
#pragma once

#include "win/types.h"

namespace zw {

// Call once the dialog is visible, before the loop takes messages.
void modal_dialog_shown(HWND dialog);
// Call when the loop ends, while the dialog still exists.
void modal_dialog_ended(HWND dialog, INT_PTR result);

} // namespace zw
