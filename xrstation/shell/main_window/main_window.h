// The main window of class "ZENLA": its classes, its window procedure, and
// the close question and destruction that end the program.
#pragma once

#include "win/types.h"

// Set by the main window's initialisation when its saved placement was
// maximised; start-up reads and removes it.
inline constexpr WORD kMaximisedProperty = 0x1011;
inline constexpr UINT_PTR kMainTimer = 2;
inline constexpr UINT kMainTimerPeriod = 300;

// Registers "ZENLA" and "statline"; 0, or -1 when a class cannot be registered.
int RegisterMainClasses();
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Closes the notes, mouth and scan windows when they are open; 1.
int CloseSideWindows();
// Drops the patient file's locks, clears the current patient, closes the
// side windows and shows the empty panel with the patient commands off.
void DeselectPatient();
