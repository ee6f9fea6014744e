// The namesake chooser: the small dialog the patient card opens when a new
// patient has the name and first name of an existing one.
#pragma once

#include "win/types.h"

// Runs dialog 114 over `owner` for the name and first name held in
// `CurrentPatient`: 1 when a patient was chosen and loaded (it is current),
// 0 when cancelled, 2 when the new patient is to be created anyway.
int ChooseNamesake(HWND owner);
