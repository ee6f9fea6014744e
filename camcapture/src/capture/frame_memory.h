// The capture card's frame memory and the resampling that feeds it.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture {

// Nearest-neighbour copy of an image to width x height in a new moveable
// block with the same depth and header (sizes updated; 8-bit images keep
// their colour table). Only even (same-field) source rows are used.
// Depths 8, 15, 16, 24 and 32 are copied; for others the rows stay empty.
HGLOBAL ResampleDib(const BITMAPINFOHEADER* header, const BYTE* pixels, int width, int height);

// Loads a 720- or 768-wide image into the frame memory through
// "FrameMemLoad", framed by the video schemes; the result of
// "FrameMemLoad", or 0 when skipped.
int LoadFrameMemory(BITMAPINFOHEADER* header, void* pixels);

}  // namespace camcapture
