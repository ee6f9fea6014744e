// The restore dialog: archive copies brought back into the patients' local
// folders, for the current patient (chosen from a list) or for every patient
// found on the archive medium.
#pragma once

#include <string>

#include "win/files.h"
#include "win/types.h"

// 0 without a current patient (nothing shown); else runs the dialog, makes
// the patient current again and gives 1.
int OpenRestoreDialog(HWND owner);
INT_PTR CALLBACK RestoreDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the patient's copies were listed.
int ListArchivedFiles(HWND dialog, long patient);
// Files restored; -1 when the local folder cannot be made.
int RestorePatientFiles(HWND dialog, long patient, bool video);
int RestoreRadiographs(HWND dialog);

// The image number of an archive copy's name ("00123007.TIF" gives 7): the
// name must be five digits, one to three digits and ".TIF" or ".JPG";
// 0 otherwise.
int ArchivedFileNumber(const char* name);
// The highest number of the numbered ".TIF" and ".JPG" files of a folder.
int HighestFileNumber(const std::string& folder);

// Archive copies of a known patient; each returned patient is current.
HANDLE FindFirstArchivedPatient(const std::string& archive_folder, WIN32_FIND_DATA* found,
                                long* number);
long FindNextArchivedPatient(HANDLE search, WIN32_FIND_DATA* found);
