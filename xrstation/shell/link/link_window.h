// The link window through which the suite drives the workstation.
#pragma once

#include "win/types.h"

inline constexpr char kLinkWindowClass[] = "XrstationLinkWndClass";

// Registers the class and creates the link window owned by the main window,
// shown when `show` is set; 1 when the window exists.
int CreateLinkWindow(int show);
