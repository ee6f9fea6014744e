// The Planmeca panoramic plug-in: one acquisition opens the host program
// planmecahost without the intra-oral flag, lets the host run the exposure
// in its own window, copies the image from the clipboard, keeps the
// exposure data and closes the host link.
#pragma once

#include "pano_driver.h"
#include "win/types.h"

namespace planmecapanolink {

HGLOBAL AcquirePano(HWND owner);
// The exposure data kept by the last acquisition: `size` bytes of them
// (the host's bytes, padded with zeros) and 1, or 0 with the destination
// untouched when none were kept.
DWORD CopyExposureData(void* destination, DWORD size);

// The plug-in's module (its resources).
HINSTANCE ModuleInstance();

void Attach(HINSTANCE module);
void Detach();

} // namespace planmecapanolink
