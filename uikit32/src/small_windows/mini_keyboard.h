// The mini keyboard: a small on-screen keyboard under an edit field
// (SAISIE or ZC_EDIT) that types into it, copies, cuts and pastes, and
// converts amounts between the old currency and the euro.
#pragma once

#include "win/types.h"

namespace uikit32 {

// open = 1: a keyboard for the field when none is open; open = 0: the open
// keyboard closes. 1, or 0 when refused (another of the library's dialogs
// is open, or the keyboard cannot be made).
BOOL OpenMiniKB(HWND field, BOOL open);
INT_PTR CALLBACK MiniKBDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);
// The field the open keyboard serves (0 when none is open).
extern HWND MiniKeyboardField;
// A field losing the focus closes the keyboard serving it, unless the
// focus goes to the keyboard itself (`next_focus`: the window getting it).
void CloseMiniKeyboardOnFocusLoss(HWND field, HWND next_focus);

} // namespace uikit32
