// Fonts of the window system's own drawing (captions, menus, message boxes).
#pragma once

#include "win/gdi.h"

namespace zw {

// Like a stock font, the font lives as long as the process: DeleteObject
// leaves it alone and gdi_object_count() does not count it, so that a
// program that deletes a font it was handed cannot take it from every other
// window, and a program's leak count is its own.
HFONT create_system_font(const LOGFONTA& font);

} // namespace zw
