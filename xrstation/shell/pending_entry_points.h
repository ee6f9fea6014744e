// What the main window and the link call of the patient search, which is
// not built yet. Each logs its call (see call_log.h) with its arguments.
#pragma once

#include "win/types.h"

// The patient search; on OK the chosen patient is current.
int OpenPatientSearch(HWND owner);
