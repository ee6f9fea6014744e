// Drawing that needs no shared pens: outlines, nested focus rectangles and
// bitmaps. One source for the shell and the retoucher, which draws with the
// same routines.
#pragma once

#include "win/types.h"

// Closed outline with the current pen: down the left side, across the
// bottom, up the right side and back along the top.
void DrawRectOutline(HDC dc, int x1, int y1, int x2, int y2);
void DrawRectOutlineR(HDC dc, const RECT* rect);
// Focus rectangles shrinking by one pixel while both counts last (a second
// identical call erases the first); answers 1.
BOOL DrawNestedFocusRects(HDC dc, const RECT* rect, int nx, int ny);
// The whole bitmap at (x, y) through a temporary memory context; nothing
// for an empty bitmap; 0 when the memory context cannot be made.
BOOL DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);
