// The one-bit overlays the video printer lays over its page: texts in white
// on black, with column 0 marking the rows that carry text. Each answers a
// bitmap of the page size the printer reports (the sheet's strip a quarter
// of it) that the caller owns and deletes, or none.
#pragma once

#include "win/types.h"

// A single radiograph: in the printer's normal layout, or (wholePage) for
// its whole-page layout; marked: the unprocessed image ("Original", a star).
HBITMAP MakeImageCaptionBitmap(HGLOBAL list, int index, int width, int height, int wholePage,
                               int marked);
// Two radiographs side by side; either list may be none. A record whose
// stored width or height is 0 or less counts as none.
HBITMAP MakePairCaptionBitmap(HGLOBAL firstList, int firstIndex, HGLOBAL secondList,
                              int secondIndex, int width, int height);
// A whole sheet (bitewings, Status); strip: a quarter of the height.
HBITMAP MakeSheetCaptionBitmap(int strip, int width, int height);
// A video still.
HBITMAP MakeStillCaptionBitmap(HGLOBAL list, int index, int width, int height);
