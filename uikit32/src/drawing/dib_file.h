// Pictures of the skin loaded from ".BMP" files into moveable blocks.
#pragma once

#include "win/types.h"

namespace uikit32 {

// A packed DIB in a moveable block, or 0. A file that is not where its
// path says is also looked for in the folder "bmp" beside the library.
HGLOBAL LoadDibFile(LPCSTR path);

} // namespace uikit32
