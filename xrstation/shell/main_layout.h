// The layout of the main window and its status line.
#pragma once

#include "win/types.h"

// Places the patient panel, the command column and the status line.
void LayoutMainWindow(HWND main);
LRESULT CALLBACK StatusLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
