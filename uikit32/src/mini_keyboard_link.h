// What the edit field asks of the mini keyboard: the field toggles the
// keyboard on a double or right click. Until the keyboard is built, no
// keyboard opens.
#pragma once

#include "win/types.h"

namespace uikit32 {

// open = 1: a keyboard for the field when none is open; open = 0: the open
// keyboard closes. 1, or 0 when refused.
BOOL OpenMiniKB(HWND field, BOOL open);
// The field the open keyboard serves (0 when none is open).
extern HWND MiniKeyboardField;

} // namespace uikit32
