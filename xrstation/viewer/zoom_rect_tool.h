// Dragging a pane's zoom rectangle: a press inside it picks it up over the
// whole image, moves carry it within the pane, the release shows the part
// of the image it covers. A press outside shows or hides its frame.
#pragma once

#include "win/types.h"

void ZoomRectPress(HWND pane, POINT point);
void ZoomRectMove(HWND pane, POINT point);
void ZoomRectRelease(HWND pane);
// The three nested focus rectangles of `window`, drawn by inversion:
// drawing them again erases them.
void DrawZoomRectOutline(HDC dc, const RECT& window);
