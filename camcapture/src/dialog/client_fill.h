// A window's client area filled with one colour, for backgrounds drawn in
// place of the class brush.
#pragma once

#include "win/types.h"

namespace camcapture {

void FillClientArea(HWND window, HDC dc, COLORREF colour);

} // namespace camcapture
