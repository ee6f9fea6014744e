// Dialog boxes: creation from templates, the modal loop, the dialog manager.
#pragma once

#include <span>

#include "dialog_data.h"
#include "window_object.h"
#include "zw/dialog_template.h"

namespace zw::win {

// Creates a dialog from a parsed template (hidden unless the template
// says WS_VISIBLE); `name` is what the test log calls it.
HWND create_dialog(HINSTANCE instance, const zw::DialogTemplate& tmpl, HWND owner, DLGPROC proc,
                   LPARAM param, bool modal, const std::string& name);
// Runs a modal dialog's loop until EndDialog; returns its result.
INT_PTR run_modal(HWND dialog, HWND owner, int filter = 0 /* MSGF_DIALOGBOX */);
// The dialog data of a window, created on first use by DefDlgProc.
DialogData& dialog_data(Window* w);
// Keyboard navigation helpers shared with DefDlgProc.
void dialog_set_focus(HWND dialog, HWND control);
// The default push button as the focus moves (push buttons take the
// default look while they have the focus).
void update_default_button(HWND dialog, HWND new_focus);
// A control whose mnemonic is `ch` (after the focus, in tab order).
HWND find_mnemonic(HWND dialog, unsigned char ch);
// Presses a control as its mnemonic does.
void press_control(HWND dialog, HWND control);
// Template name for the log: "#id" for a numbered template.
std::string template_name(LPCSTR name);
// Puts the real message-box dialog in the core's sink (done when the
// library loads).
void install_message_box_dialog();

} // namespace zw::win
