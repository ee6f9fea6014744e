// The lists of layout files: templates in "STATUS" of the data folder by
// name, patient layouts in "STATUSP" of the patient's radiograph folder,
// newest first; each item holds its own record block as its data. And the
// numbering of new files.
#pragma once

#include <string>

#include "win/types.h"

// Fills a list box; the index of the item inserted last, 0 when none.
int ListLayoutTemplates(HWND list);
// Fills a list box, or a combo box when the class name begins "COMBO".
int ListPatientLayouts(HWND list);

// Frees the record blocks the list's items hold and empties the list.
void ReleaseLayoutList(HWND list);

// The folders with their trailing backslash; empty when there is none.
std::string TemplateFolder();
std::string PatientLayoutFolder();

// The highest file number below 1000 among the records of a list.
int HighestNumberInList(HWND list);
// The highest "NNN<suffix>.sta" number below 1000 among the folder's file
// names, readable or not; 0 when none.
int HighestNumberOfFiles(const std::string& folder, const char* suffix);

// The window's lists refilled: their highest number, 0 when none, -1
// without the free layout window.
int HighestTemplateNumber();
int HighestPatientLayoutNumber();
