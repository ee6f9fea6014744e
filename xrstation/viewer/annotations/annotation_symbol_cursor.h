// The cursor of symbol mode: the chosen symbol's glyph as a monochrome
// cursor of the system cursor size, hot spot at its top-left corner.
#pragma once

#include "win/types.h"

// A new cursor showing `code` of the screen symbol font (0 without that
// font); the caller destroys it.
HCURSOR BuildSymbolCursor(int code);
