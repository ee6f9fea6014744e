// The scanner's configuration dialog 101 (ordinal 30): contrast, the status
// window's options, and the scanner's calibration and set-up runs.
#pragma once

#include "win/types.h"

namespace phosphorlink {

// The scroll bar's new position for a scroll code (line 1, page 10, thumb
// positions, ends), clamped to -99..99.
int ScrollBarStep(int code, int thumb, int current);

// Calibrates (or sets up) the scanner from the dialog, pumping the thread's
// messages meanwhile, then cancels a scanner left busy, at most
// kCancelAttempts times; the state text stays shown in text 103.
inline constexpr int kCancelAttempts = 50;
void RunDigoraCalibration(HWND dialog, bool calibrate);

INT_PTR CALLBACK DigoraConfigDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace phosphorlink
