// Where drawn objects lie in displayed-image space, and which one a point
// hits.
#pragma once

#include "win/types.h"

// Object `index` (1-based) of `list`: the rectangle holding its points,
// inflated by half its pen, mapped through orientation `code` for a
// displayed image of width x height. Texts are measured in the dialog font
// on `dc` (their trailing control characters cut in place first). 0 for an
// object that is not there, too short for its type, or without extent.
int AnnotationObjectBounds(HGLOBAL list, int index, int code, int width, int height, HDC dc,
                           RECT* rect);
// The same for the pane's record.
int GetAnnotationBounds(HWND pane, int index, RECT* rect);
// The 1-based index of the first object after `start` (wrapping, `start`
// itself tested only when it is the only object) whose bounds hold (x, y),
// right and bottom edges excluded; 0 when none. Its bounds go to `rect`.
int HitTestAnnotations(HWND pane, HDC dc, int x, int y, int start, RECT* rect);
