// Files of the program's folder and of the Windows folder.
#pragma once

#include <string>

#include "win/types.h"

// The folder of the running program, a backslash and the name.
std::string ProgramFolderFile(LPCSTR name);
// The Windows folder, a backslash and the name.
std::string WindowsFolderFile(LPCSTR name);
