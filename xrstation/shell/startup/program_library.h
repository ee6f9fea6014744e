// Libraries loaded from the program's folder.
#pragma once

#include "win/types.h"

// Makes the program's folder the current folder (it stays so) and loads the
// library of that name from it; null when it cannot be loaded.
HINSTANCE LoadProgramLibrary(LPCSTR name);
