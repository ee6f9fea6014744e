// What the main window, the link and the patient card call of the patient
// search, the notes and the database maintenance, which
// are not built yet. Each logs its call (see call_log.h) with its arguments.
#pragma once

#include "win/types.h"

// The namesake chooser (template 114) over the patients whose name and
// first name are the current patient's: 1 a patient was chosen and is now
// current, 0 cancel, 2 create the new patient anyway. Answers 2.
int RunNamesakeChooser(HWND card);
// The patient search; on OK the chosen patient is current.
int OpenPatientSearch(HWND owner);
// Reads the current patient's notes into the open notes window; 0 when the
// notes file cannot be opened.
int ReloadNotesWindow();
// Dialog 146; 1.
int DatabaseMaintenance(HWND owner);
