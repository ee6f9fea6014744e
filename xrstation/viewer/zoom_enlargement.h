// The zoom preview's enlargement kept from one repaint to the next: while
// the handle is dragged every repaint enlarges a region of the same size,
// so the block it goes into is made once and the region is read straight
// from the image instead of through a crop of its own.
#pragma once

#include "win/types.h"
#include "zoom_window.h"

// The kept block holding the region enlarged to its destination size, the
// same pixels as a crop of the region resized with ResizeDib; none when
// the region is not one that is enlarged bicubically (factor 1, 4 pixels or
// less either way), the image is not an uncompressed bottom-up 8-bit one, or
// no memory: the caller then makes its own block. The block stays the
// enlargement's: never freed by the caller.
HGLOBAL EnlargeIntoKeptBlock(HGLOBAL dib, const ZoomRegion& region);
// Frees the kept block (the zoom window closes).
void ForgetZoomEnlargement();
