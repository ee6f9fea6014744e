// The patient panel: a child dialog of the main window (template 104 of the
// language library) beside the command column, showing the current patient,
// the practice's texts and the patient's photo. Its edit fields only display.
#pragma once

#include "win/types.h"

// Property of the panel that may hold a global block, freed with the panel.
inline constexpr WORD kPanelBlockProperty = 0x3e8;

// Makes the panel from the language library with the main window as owner;
// null when the template cannot be made.
HWND CreatePatientPanel(HWND main);
INT_PTR CALLBACK PatientPanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);
// Presses the next (1) or previous (0) of the panel's tab buttons 106 and
// 110, wrapping. The panel shows its address and telephones directly, so
// it has none of them and nothing happens; the rule is kept for a panel
// whose items 106 and 110 are checked buttons.
void SwitchPanelPage(int direction);
