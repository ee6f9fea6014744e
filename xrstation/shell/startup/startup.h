// The entry of the program, split so that tests run the real start-up and
// drive the program in process: StartProgram, then RunMessageLoop, then
// EndProgram make WinMain.
#pragma once

#include "win/types.h"

inline constexpr int kContinueToLoop = -1;

// Start-up up to the shown main window; kContinueToLoop when the program
// runs, else its exit code (0: another copy runs or start-up failed, 2: the
// main window could not be created).
int StartProgram(HINSTANCE instance, LPCSTR command_line, int show);
// The one message loop; returns when the quit message arrives.
void RunMessageLoop();
// What the start-up built, torn down after the loop; returns 1.
int EndProgram();

// Dispatches messages without waiting until `ms` milliseconds have passed
// on the platform clock, yielding between polls.
void PumpMessagesFor(DWORD ms);
// Frees the language library (unless it is the program's own module) and
// closes the single-instance mutex.
void ReleaseProgramHandles();
