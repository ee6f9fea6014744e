// What the workstation changes in the bitmaps a TWAIN source gives.
#pragma once

#include "win/types.h"

namespace sources {

// An 8-bit panoramic image's width is rounded up to a multiple of 4: the
// row padding becomes image. Other depths keep their width (their rows
// would no longer fit the block). 1 when the width was changed.
int RoundPanoramicWidth(HGLOBAL dib);

// A new 24-bit bitmap whose every pixel is the 8-bit one's grey byte three
// times; null when `dib` is no valid 8-bit bitmap or memory runs out.
HGLOBAL WidenGreyToRgb(HGLOBAL dib);

} // namespace sources
