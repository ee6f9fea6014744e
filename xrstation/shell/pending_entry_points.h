// What the main window and the link call of the patient
// search, the notes and the database maintenance, which
// are not built yet. Each logs its call (see call_log.h) with its arguments.
#pragma once

#include "win/types.h"

// The patient search; on OK the chosen patient is current.
int OpenPatientSearch(HWND owner);
// Reads the current patient's notes into the open notes window; 0 when the
// notes file cannot be opened.
int ReloadNotesWindow();
// Dialog 146; 1.
int DatabaseMaintenance(HWND owner);
