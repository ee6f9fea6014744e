// The stand-in for a tool window's dialog procedure that is not written
// yet: the dialog stays empty, WM_CLOSE destroys it, and its end is logged
// as "<name> destroyed" so that tests see the order in which windows close.
#pragma once

#include "win/types.h"

INT_PTR ToolWindowStub(const char* name, HWND dialog, UINT message);
