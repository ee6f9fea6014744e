// Whether a path names a file with content (or a drive root that exists).
#pragma once

#include "win/types.h"

int FileExists(LPCSTR path);
