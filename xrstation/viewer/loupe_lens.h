// What the loupe keeps while its button is held: the DC holding the loupe
// bitmap and the tables and buffers of the lens picture (RenderLoupe).
#pragma once

#include "win/types.h"

// From a press to its release: kept between the renders of one loupe.
void BeginLoupeDrawing();
// Releases the DC holding the loupe bitmap and forgets the kept tables.
void EndLoupeDrawing();
// The kept DC holding `bitmap` (with the last lens drawn on it), or none.
HDC LoupeBitmapDc(HBITMAP bitmap);
// Draws the last lens made into `bitmap` straight onto `dc` at (x, y), the
// lens's palette band selected into `dc` until EndLoupeDrawing; false when
// `bitmap` is not the kept one.
bool DrawLoupePicture(HBITMAP bitmap, HDC dc, int x, int y);
// The sprite's window DC while it stands on `pane`, or none.
HDC SpriteWindowDc(HWND pane);
