// The memory card dialog (OpenCompactFlashDialog is declared with the
// capture dialog, which opens it).
#pragma once

#include "win/types.h"

namespace camcapture::card {

// Index 0: the camera's card erased by the camera library (its answer);
// a drive: the system's format dialog for it, 1 when "SHFormatDrive" was
// found in "SHELL32.DLL"; no card: 0.
int FormatCard(HWND owner, int index);

} // namespace camcapture::card
