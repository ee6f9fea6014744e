// One patient entry drawn in an owner-drawn list of the search dialog or
// the namesake chooser: a column per header item of the dialog, measured
// from the left edge of the code column's header.
#pragma once

#include "patient_list_entry.h"
#include "win/types.h"
#include "win/user.h"

// Nothing for the hidden list 999; a focus rectangle for a focus change or
// an empty list; otherwise the entry in the list's colours (the highlight
// when selected), each column closed by a dotted frame.
void DrawPatientListItem(const DRAWITEMSTRUCT* item, HWND dialog, const PatientListEntry* entry);
