// The brush sprite: the footprint at the image's zoom (or the Stamp's
// picked-up source) following the mouse over the canvas, drawn straight on
// the frame's client area with the pixels under it saved and put back. A
// show counter with a ceiling of 1 lets every drawing of the canvas hide it
// around itself.
#pragma once

#include "win/types.h"

void RebuildBrush(HWND canvas, BOOL release);
void ShowSprite(HWND canvas);
void HideSprite(HWND canvas);
void MoveSpriteToMouse(HWND canvas);
void DestroySprite(HWND canvas);

// Draws the bitmap at (x, y) leaving out the pixels of colour `key`.
void DrawKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF key);
// A new bitmap compatible with dc holding its pixels of `rect` (the part
// copied cut at the screen's size); null on failure.
HBITMAP CaptureScreenArea(HDC dc, const RECT* rect);
