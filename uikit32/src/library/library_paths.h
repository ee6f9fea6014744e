// Where the library's files are: its own folder, the skin file beside it.
#pragma once

#include <string>

#include "win/types.h"

namespace uikit32 {

// The module whose folder the library uses: the instance given at attach.
extern HINSTANCE LibraryModule;

// The folder of the library's file with a trailing backslash; empty when it
// cannot be found.
void GetLibraryFolder(LPSTR buffer, int size);
std::string LibraryFolder();
// GetLibraryFolder + "zwfonds.ini"; the length of the path.
int GetSkinIniPath(LPSTR buffer, int size);

} // namespace uikit32
