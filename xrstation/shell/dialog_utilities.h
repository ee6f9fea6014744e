// What every dialog of the program shares.
#pragma once

#include "win/types.h"

// The dialog that was activated last; the main loop offers it every message
// first.
extern HWND ActiveDialog;

// Enables or disables the window only when its state differs; nothing for a
// null or dead window.
void SetWindowEnabled(HWND window, BOOL enable);
