// The Text tool's entry points beyond the canvas's and panel's calls.
#pragma once

#include "win/types.h"

inline constexpr LONG kTextBufferBytes = 8192;

// Writes a white-on-black line bitmap as wide as the image into image rows
// y and below (rows outside the image are skipped): every white pixel takes
// the colour, blended by the run's opacity. 0 when the image or the bitmap
// cannot be read.
BOOL BlendTextBitmap(HGLOBAL image, HBITMAP bitmap, int x, int y, COLORREF colour, BOOL apply);
