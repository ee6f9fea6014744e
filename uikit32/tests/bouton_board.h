// A dialog holding every kind and state of BOUTON, for the picture tests
// and the gallery.
#pragma once

#include "win/types.h"

namespace uikit32::test {

// The board as a numbered dialog (0: none) at the given place.
HWND MakeBoutonBoard(int dialog_number);

} // namespace uikit32::test
