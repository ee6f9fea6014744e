// Storing an acquired radiograph: numbered after the patient's highest, in
// the patient's radiograph folder, or in the pending folder when that cannot
// be written.
#pragma once

#include <set>
#include <string>

// Stores the image waiting in the context's hand-over as a new radiograph
// of `kind` and adds it to the tooth index. 1 when the image was written (in
// the patient folder, or in the pending folder for the next import); 0
// without an image or a record, without a free number, or when nothing
// could be written.
int SaveNewRadiograph(int kind);

namespace new_radiograph {

// The numbers taken in a folder: every file under an accepted extension,
// whether or not it can be read.
std::set<int> NumbersInFolder(const std::string& folder);

// The first number from `first` up to the highest a record holds that is
// not taken; 0 when none is free.
int FreeNumber(int first, const std::set<int>& taken);

} // namespace new_radiograph
