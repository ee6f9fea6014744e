// Pictures named in a control's caption, loaded from the module the caption
// chooses (the library, the picture libraries or a resource library).
#pragma once

#include "win/types.h"

namespace uikit32 {

// strip nonzero: cuts the caption at "BMP:" and returns none. Otherwise the
// bitmap of entry `index` (0 normal, 1 disabled, 2 pushed, 3 hover), owned
// by the caller, or none.
HBITMAP LoadCaptionBitmaps(HWND control, int index, BOOL strip);
// strip nonzero: cuts the caption at "ICO:" and returns none. Otherwise the
// icon (shared, never destroyed); a "^text" after a numbered icon becomes
// the caption.
HICON LoadCaptionIcon(HWND control, BOOL strip);

} // namespace uikit32
