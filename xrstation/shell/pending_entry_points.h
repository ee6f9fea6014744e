// What the main window and the link call of the patient card, the patient
// search, the notes and the database maintenance, which
// are not built yet. Each logs its call (see call_log.h) with its arguments.
#pragma once

#include "win/types.h"

// Fills the patient panel or the card from the current patient; 1.
int ShowPatient(HWND window);
// The patient card's dialog procedure (template 106; parameter 1 = modify
// the current patient, 0 = a new one).
INT_PTR CALLBACK PatientCardProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The patient search; on OK the chosen patient is current.
int OpenPatientSearch(HWND owner);
// Reads the current patient's notes into the open notes window; 0 when the
// notes file cannot be opened.
int ReloadNotesWindow();
// Dialog 146; 1.
int DatabaseMaintenance(HWND owner);
