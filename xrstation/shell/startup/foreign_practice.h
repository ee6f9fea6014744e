// Other practice programs read the patient's name from the panel's name
// controls by their ids; while one of them runs, the workstation moves those
// ids out of their way.
#pragma once

#include "win/types.h"

// The patient panel, set by the main window when it makes the panel.
extern HWND PatientPanel;
// The ids of the panel's four patient-name controls, 101, 102, 105 and 196
// at start; the panel's code addresses the controls through this table.
extern int PatientNameIds[4];

// Walks the top-level windows of the desktop in z-order; at the first whose
// title holds "VISIODE", "STADENT" or "TROPHY" (in any case), and only while
// the panel exists, shifts the ids. 0.
int DetectForeignPracticeWindow();
// Each id present in the panel: above 30000 it loses 30000, else gains 5000.
void ShiftPatientNameIds();
