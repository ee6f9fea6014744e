// The status line: item 200 of the main window, class "statline", across
// the bottom of the window below the patient panel.
#pragma once

#include "win/types.h"

// The acquisition test result that makes the line show its warning.
inline constexpr int kSensorWarningTest = -2;

LRESULT CALLBACK StatusLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
