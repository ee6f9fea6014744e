// The window procedures of the library's classes.
#pragma once

#include "uikit32/uikit32.h"
#include "win/types.h"

namespace uikit32 {

LRESULT BoutonWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT SaisieWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT StatiqueWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT ZwComboWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT ZwPopupComboWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT TabPageWndFn(HWND, UINT, WPARAM, LPARAM);
LRESULT ZcEditWndFn(HWND, UINT, WPARAM, LPARAM);

// The system EDIT class's procedure, kept when ZC_EDIT is registered.
extern WNDPROC EditClassProc;

// Design-time style dialogs of the dialog-editor information.
BOOL BoutonStyleA(HWND parent, CCSTYLEA* style);
BOOL SaisieStyleA(HWND parent, CCSTYLEA* style);
BOOL StatStyleA(HWND parent, CCSTYLEA* style);
BOOL ZwComboStyleA(HWND parent, CCSTYLEA* style);

} // namespace uikit32
