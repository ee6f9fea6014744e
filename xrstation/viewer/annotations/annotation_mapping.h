// Points of a drawing between a pane's window and its displayed image. An
// image of at most 260 pixels in single mode is drawn stretched into the
// skin's frame, so both directions go through that frame; otherwise the
// client area in fit mode, or the scroll positions.
#pragma once

#include "win/types.h"

// A window point to the displayed image, clamped to its pixels (a point
// left of or above the area gives 0). Nothing without an image size.
void WindowToAnnotationPoint(HWND pane, POINT* point);
// A displayed-image point to the window of an area of the given size,
// clamped into the area (the skin's frame for a small image).
void AnnotationPointToWindow(HWND pane, int areaWidth, int areaHeight, int imageWidth,
                             int imageHeight, POINT* point);
// The same for the pane's client area and image.
void DisplayedToWindowPoint(HWND pane, POINT* point);
// A displayed-image rectangle to the window; only its outer sides are
// clamped to the area.
void AnnotationRectToWindow(HWND pane, RECT* rect);
