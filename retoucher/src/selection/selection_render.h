// The floating selection's two pixel routines. Images are 24-bit packed
// bitmaps; masks 24-bit of the same size, black inside the selection and
// white outside (a pixel is inside when its red byte is 0). A null
// destination means the matching source, in place. Nothing is written when
// the source image is missing, a size cannot be read or memory runs out.
#pragma once

#include "selection_lists.h"
#include "win/types.h"

// Builds the shown image and mask from the unadjusted ones, resampled to the
// destination's size (nearest, truncating), and adjusts the inside pixels:
// contrast and brightness -100..100, saturation 0..100 (50 neutral), hue
// -127..127 and `whitening` passes that lift green and blue of bright pixels.
void RenderSelection(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                     int contrast, int brightness, int saturation, int hue, int whitening);

// Refills image and mask of the selection's new rectangle from the resize
// base, span by span along the run's current crossing lists.
void ResampleSelectionSpans(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                            const RECT* newRect);

namespace retoucher {

// The whitening passes on one pixel (red stays).
void WhitenPixel(BYTE red, BYTE& green, BYTE& blue, int passes);

// ResampleSelectionSpans with its lists given: `current` of the new outline,
// `base` and `baseRect` of the snapshot the resize starts from.
void ResampleSpans(HGLOBAL srcImage, HGLOBAL dstImage, HGLOBAL srcMask, HGLOBAL dstMask,
                   const RECT& newRect, const CrossingLists& current, const RECT& baseRect,
                   const CrossingLists& base);

} // namespace retoucher
