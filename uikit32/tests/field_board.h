// A dialog holding SAISIE fields of every look and ZWCOMBO combos of every
// kind, for the picture tests, the benchmark and the gallery.
#pragma once

#include "win/types.h"

namespace uikit32::test {

// The board under `dialog_number` (0: none); the field named "Focus" is
// given the focus when `focus` is set.
HWND MakeFieldBoard(int dialog_number, bool focus = true);

// The combo of the board that opens in the dropped picture.
inline constexpr int kBoardDropDownId = 220;

} // namespace uikit32::test
