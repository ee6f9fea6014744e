// The identifying colours of each practice, kept in "CABINET<n>.INI" of
// the common data folder.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace uikit32 {

// The two default colours of a practice (practice 0's outside 0 to 9).
void DefaultCabColors(int practice, COLORREF& c1, COLORREF& c2);

// "#type,colour,colour": false when the value does not begin with "#";
// a colour the text does not give keeps its value.
bool ParseCabColor(std::string_view value, int& type, COLORREF& c1, COLORREF& c2);

// The practice file's path, empty when there is none for this practice.
std::string PracticeFilePath(int practice);
// The common data folder as set, with its trailing backslash.
const std::string& CommonDataPath();
// Forgets the cached practice; for tests.
void ResetCabColorCache();

} // namespace uikit32
