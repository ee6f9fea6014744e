// Small windows the tests hang records on: numbered dialogs and controls.
#pragma once

#include "win/types.h"
#include "win/user.h"

namespace uikit32::test {

// A top-level popup standing for a dialog; number 0 gives it none.
HWND MakeDialog(int number, int width = 200, int height = 120, LONG style = WS_POPUP | WS_VISIBLE);
HWND MakeChild(HWND parent, const char* cls, int id, int x, int y, int w, int h, LONG style = 0,
               const char* text = "");

} // namespace uikit32::test
