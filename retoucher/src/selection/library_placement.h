// A saved selection dropped from the library onto the image: the loaded
// mask's boundary traced by an 8-neighbour contour walk, placed round the
// drop point and handed to the placed-outline builder, which makes the
// lists, rectangle and frame while keeping the file's picture and mask.
#pragma once

#include <vector>

#include "win/types.h"

// 1 when the outline was traced and handed on; 0 when the mask has no
// inside pixel, a size cannot be read or the walk stops.
BOOL DropLibrarySelection(HWND canvas, int x, int y, HGLOBAL mask);

namespace retoucher {

// The first inside pixel scanning from the picture's top row, each row from
// the left, as (column, stored row counted from the bottom).
bool FindFirstInsidePixel(HGLOBAL mask, POINT& at);
// The boundary of the area met first, in image coordinates for a drop at
// (x, y) on an image of `image` size; empty when the walk fails. The walk
// takes at most eight steps per mask pixel, so no mask makes it run on.
std::vector<POINT> TraceDroppedOutline(HGLOBAL mask, SIZE image, POINT drop,
                                       POINT* origin = nullptr);
// Crossing lists (`rows` of them) whose spans are the mask's inside runs,
// the mask's top-left at `origin`.
struct CrossingLists;
CrossingLists* ListsFromMask(HGLOBAL mask, POINT origin, LONG rows);

} // namespace retoucher
