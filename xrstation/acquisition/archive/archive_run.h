// The archive dialog and its run: old radiographs or video images of every
// patient copied to the archive medium (leaving stubs) and/or deleted.
#pragma once

#include <cstdint>
#include <string>

#include "win/files.h"
#include "win/types.h"

// Runs the dialog; the patient current before is current again afterwards
// (none when there was none). 1.
int OpenArchiveDialog(HWND owner);
INT_PTR CALLBACK ArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int ArchiveRadiographs(HWND dialog);
// Files copied for one patient; -1 when the user stopped after a failure.
int ArchiveSelectedFiles(HWND dialog, bool copy, bool remove, bool video,
                         const std::string& folder_name, const std::string& kind_folder,
                         const std::string& prefix);
// Room on the archive drive for the selection: free space plus the copies
// the selection will replace; -1 after the drive message.
std::int64_t ArchiveSpaceAvailable(HWND list, const std::string& local_folder,
                                   const std::string& prefix);

// Patient folders of a kind folder whose name gives a known patient; each
// one returned is the current patient. The caller closes the search.
HANDLE FindFirstPatientFolder(const std::string& kind_folder, WIN32_FIND_DATA* found,
                              long* number);
long FindNextPatientFolder(HANDLE search, WIN32_FIND_DATA* found);
