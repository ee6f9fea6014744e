// The options dialog: the preferences on the dialog itself and its two tab
// pages, read from the settings file when it opens and written on OK.
#pragma once

#include "win/types.h"

// The modal dialog (template 101) owned by the main window; 1 after OK, 0
// after Cancel.
INT_PTR OptionsDialog();
INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
