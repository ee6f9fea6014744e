// The gallery of the standard controls and common dialogs, opened from
// windemo with "--gallery" (with "--dump <png>" it draws itself and ends).
#pragma once

#include <string>

#include "win/types.h"

int run_gallery(HINSTANCE instance, const std::string& command_line, int show);
