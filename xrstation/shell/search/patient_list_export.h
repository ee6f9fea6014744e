// The patient list exported as text files into the program's folder: the
// visible list of the search dialog to "PATSRCH.TXT", and every practice's
// patients, in code order, to "PATLIST<n>.TXT".
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

// The temporary hidden lists of the export, children of the search dialog:
// every patient in name order (owning their blocks), and one practice's
// in code order (sharing them).
inline constexpr int kAllPatientsListId = 9999;
inline constexpr int kPracticeListId = 8888;

// Every patient of the patient file (open) into list 9999 in name order; the count.
int ListAllPatients(HWND dialog);
// List 8888 emptied, then the entries of `practice` (0: all) from list
// 9999 in code order, equal codes in name order.
void SortPatientsByCode(HWND dialog, int practice);
// Writes the files and reports the patient count in a box captioned with
// the export button's text; a file that cannot be written is skipped and
// the report names it.
void ExportPatientList(HWND dialog);

// The report's format from its language string: cut at its last '%', then
// at the last ',' before it, and trimmed; a string whose cut would leave no
// conversion is taken whole.
std::string ExportReportFormat(std::string_view text);
// The program's folder, with its backslash.
std::string ProgramFolder();
