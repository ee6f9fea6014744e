// The brush footprint as an 8-bit mask (1 inside, 0 outside), drawn with the
// graphics layer's own ellipse and rectangle so that its pixel sets are the
// ones the screen shows.
#pragma once

#include "win/types.h"

// Sets brushSpread (2 for the Aerograph in Smooth mode) and replaces
// brushMask by a (width x spread) x (height x spread) footprint; 0 when
// memory runs out (the mask is then absent).
BOOL BuildBrushMask(int width, int height);

namespace retoucher {
// The footprint of a w x h box for a shape (0 ellipse, 1 rectangle) as a new
// 8-bit packed bitmap; null on failure.
HGLOBAL DrawFootprintMask(int width, int height, LONG shape);
} // namespace retoucher
