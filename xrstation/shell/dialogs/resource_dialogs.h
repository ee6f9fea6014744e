// Dialogs made from the language library's templates, through its exports.
#pragma once

#include "win/dialog.h"

HWND ResCreateDialog(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc);
HWND ResCreateDialogParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
// 0 when the library lacks the export.
INT_PTR ResDialogBoxParam(HINSTANCE instance, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
