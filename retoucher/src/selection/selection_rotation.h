// Turning the floating selection about the centre of the base it was last
// re-based on, by the total angle turned since then: the outline is turned
// point by point and traced again into crossing lists, the mask follows the
// lists, and every pixel inside is sampled backwards (nearest, never
// interpolated) from the base picture. Every turn starts again from that
// base, so turning several times never resamples a resampled picture.
#pragma once

#include "retouch_state.h"
#include "win/types.h"

// degrees: the rotation drag's result; 0 does nothing. Answers 1.
BOOL RotateSelection(HWND canvas, int degrees);

namespace retoucher {

// The turn without a window: `image` the run's image, `bounds` the canvas's
// client area in image pixels, `handle` the frame's handle size, `frame` the
// sizing frame's thickness (SM_CXFRAME, SM_CYFRAME).
void TurnSelection(RetouchState& s, HGLOBAL image, const RECT& bounds, SIZE handle, SIZE frame,
                   LONG degrees);

// The steps, in the order TurnSelection takes them.
void RotateOutline(RetouchState& s, LONG degrees, LONG imageWidth, LONG imageHeight, SIZE frame);
bool BeginRotatedOutline(RetouchState& s, HGLOBAL image, POINT p);
bool ExtendRotatedOutline(RetouchState& s, const RECT& bounds, POINT p);
bool CloseRotatedOutline(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p, SIZE handle);
BOOL RotateSelectionPixels(RetouchState& s, HGLOBAL image);
void RebaseAfterRotation(RetouchState& s);

} // namespace retoucher
