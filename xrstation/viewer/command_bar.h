// The imaging command bar: switches between the viewer's modes and the
// other imaging work windows; snaps to three shapes like the tools palette.
#pragma once

#include "win/types.h"

// 1 when a switch may go on: annotation mode is off, or its palette agreed
// to close (annotation mode then ends).
int ConfirmLeaveAnnotationMode();

// Windows of later work the bar opens, logged until they exist.
int OpenPentagonDialog(HWND owner);
// The Pentagon dialog's own print; 1 when printed.
int PrintPentagon(HWND window);
void OpenVideoCompareDialog(HWND owner);
void SaveWindowAsBmp(HWND window);
void PrintCurrentView(HWND window);
