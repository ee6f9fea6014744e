// The background chooser: the library's modal dialog in which a user
// restyles the dialog it was opened on (and, for global kinds, the suite).
#pragma once

#include "win/messages.h"
#include "win/types.h"

namespace uikit32 {

// Called by the mouse hook for a Ctrl+Alt or Ctrl+Shift left click:
// nonzero keeps the click from its window.
LRESULT ChooserClickAnswer(const MOUSEHOOKSTRUCT& click);
INT_PTR CALLBACK FondDlgProc(HWND chooser, UINT message, WPARAM wp, LPARAM lp);

} // namespace uikit32
