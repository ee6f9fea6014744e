// Drawing the non-client area in the classic style.
#pragma once

#include "window_object.h"

namespace zw::win {

// WM_NCPAINT's default handling: the whole frame, whatever the update region.
void paint_frame(Window* w);
// Draws the frame again now (activation change, new caption text).
void redraw_frame(Window* w);
// Draws the frame on a DC whose origin is the window's top-left corner.
void draw_frame(Window* w, HDC dc, bool active);
// Gradient captions (SPI_GETGRADIENTCAPTIONS); off by default.
bool gradient_captions();
void set_gradient_captions(bool on);

} // namespace zw::win
