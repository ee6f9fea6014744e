// Placing windows.
#pragma once

#include "win/types.h"

// Centres the window on the reference window (the desktop when null), then
// moves it left or up so that its right and bottom edges stay on the
// screen; size, z-order and activation unchanged.
void CenterWindow(HWND window, HWND reference);
// One pixel wider and back, so that the window lays out its content again; 1.
int NudgeWindowSize(HWND window);
// Focus to the next window below the closing one in z-order that is the
// main, scan, mouth or notes window; the main window when none is.
void FocusNextMainWindow(HWND closing);
