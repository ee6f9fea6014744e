// The RVG 32000 card's server "Rvg32016.exe" as a simulator: a hidden window
// of class "Rvg32000SvrClass" that answers the bridge's "|"-separated
// commands (WM_SETTEXT, the answer is the message result).
//
// What reaches the unit's monitor is written to files of "C:\RVG32000\" a
// test reads: "MONITOR.DIB" (the clipboard's image at a display command;
// removed when there was none) and "MONITOR.TXT" (its fields, the record's
// ten fields and the decoded table), "SLOTnn.DIB" and "SLOTnn.TXT" for a
// slot of the full-mouth sheet, "PATIENT.TXT" (the name) and "SOURCE.TXT"
// (the monitor source). Every text received is appended to
// "C:\RVG32016.LOG" and kept for WM_GETTEXT.
//
// Texts starting with "sim " come from outside (a test, zwsend):
//   sim answer WORD N     WORD answers N (decimal) from now on
//   sim answer WORD       WORD answers as at start again
//   sim image FILE        "SnapFrame" hands over this 8-bit .bmp
//   sim image empty       ... a block of size 0
//   sim image             ... the synthetic radiograph again
// "SnapFrame" with a nonzero answer puts the exposure on the clipboard.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/types.h"

namespace rvg32016 {

inline constexpr char kServerClass[] = "Rvg32000SvrClass";
inline constexpr char kMonitorFolder[] = "C:\\RVG32000";
inline constexpr char kLogFile[] = "C:\\RVG32016.LOG";
inline constexpr int kSnapWidth = 640;
inline constexpr int kSnapHeight = 480;

// The answer of a command word before any "sim answer".
LRESULT DefaultAnswer(const std::string& word);

// Creates the hidden server window; false when it cannot.
bool CreateServerWindow(HINSTANCE instance);

} // namespace rvg32016
