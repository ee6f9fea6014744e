// A dialog holding every kind of STATIQUE, for the picture tests and the
// gallery.
#pragma once

#include "win/types.h"

namespace uikit32::test {

// `pictures` made the icon's caption module (it also holds icon 3).
HWND MakeStatiqueBoard(int dialog_number, HINSTANCE pictures);

} // namespace uikit32::test
