// The namesake chooser: the small dialog the patient card opens when a new
// patient has the name and first name of an existing one.
#pragma once

#include "win/types.h"

// The chooser's dialog procedure: the namesakes listed (patient file open,
// as the card keeps it), the first selected; OK (or a double click) makes
// the selected patient current and shows it in the panel, ending with 1;
// Cancel ends with 0, the create button (107) with 2.
INT_PTR CALLBACK NamesakeChooserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Runs dialog 114 over `owner` for the name and first name held in
// `CurrentPatient`: 1 when a patient was chosen and loaded (it is current),
// 0 when cancelled, 2 when the new patient is to be created anyway.
int ChooseNamesake(HWND owner);
