// Lines, 3-D and dotted frames with the shared pens, and the program's own
// caption bars and sizing frames. Each leaves the device context's pen as
// it found it.
#pragma once

#include "plain_drawing.h"
#include "win/types.h"

// Pen b along the bottom and right edges, then pen a along the top and left.
void DrawFrame3DPens(HDC dc, const RECT* rect, int a, int b);
void DrawFrame3D(HDC dc, const RECT* rect, WORD a, WORD b);
// Grey at the top and left, white at the bottom and right.
void DrawSunkenFrame(HDC dc, const RECT* rect);
// The sunken frame just outside the control, on its parent.
void DrawSunkenFrameAround(HWND control);
// The two diagonals of the width x height box centred on (x, y).
void DrawCross(HDC dc, int x, int y, int width, int height);
// The control library's dotted line.
void DrawDottedLine(HDC dc, int x, int y, int length, COLORREF colour, BOOL vertical);
// Dotted bottom and right edges in shared colour b, top and left in a.
void DrawDottedFrame3D(HDC dc, const RECT* rect, int a, int b);

// The window's whole client area painted as a caption bar (gradient above
// 8 bits per pixel), with the window text when asked.
void PaintCaptionBar(HWND window, HDC dc, BOOL active, BOOL with_text);
// The program's own 3-D sizing frame in the window's non-client area.
void DrawCustomFrame(HWND window);
// A non-client activation message (whether the window is active), then
// DrawCustomFrame.
void RedrawCustomFrame(HWND window);
