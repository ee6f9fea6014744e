// The brush's picture (the panel's preview box, and the sprite's picture),
// the Colors tool's pick from the image and the colour dialog.
#pragma once

#include "win/types.h"

// Paints `rect` and a width x height footprint centred in it, one device
// pixel per unit; sets spriteOutlineColour (white, light grey for a white
// brush). outlineWhite: the panel's box, where a white brush gets a black
// outline on white.
void DrawBrushPreview(HDC dc, const RECT* rect, int width, int height, BOOL outlineWhite);
void InvalidateBrushPreview(HWND panel);
void PickColour(int x, int y);
// The colour chosen in the colour dialog, or brushColour when cancelled.
COLORREF ChooseBrushColour(HWND panel);
