// The patient search dialog (template 107): a code or the beginning of a
// name (narrowed by a first name) makes a patient current; several
// patients found expand it into a list that can be re-sorted, filtered by
// practice, printed and exported.
#pragma once

#include "win/types.h"

// Runs the search over `owner`. On OK the panel shows the chosen patient;
// otherwise the patient current before is read again (none stays none). 1
// when a patient was chosen.
int OpenPatientSearch(HWND owner);
// The dialog's init parameter, when not null, is a text that becomes its caption.
INT_PTR CALLBACK PatientSearchProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The dialog's client height in its compact form and when expanded (0 until
// it is made); for tests.
int SearchDialogCompactHeight();
