// Drawing packed bitmaps on device contexts: the adjusted drawing of a
// radiograph region through a per-drawing table in one band of the
// application palette, its neutral variant, device-dependent bitmaps of a
// region, the sensor's level bar and the hatched box of a missing image.
//
// Bands of a drawing: 0 the animated grey band (the active pane), 1 false
// colour, 2 the colour cube (pixels already are palette indices, as in
// dithered colour images), 3 the static grey band. On an 8-bit screen
// 8-bit images are drawn as palette indices, elsewhere as colours.
//
// A drawing never changes the image it is given: the palette indices or
// adjusted colours go into a private copy of its header and colour table.
#pragma once

#include "win/types.h"

// Draws the source rectangle (rows in storage order) into the target
// rectangle. A source larger than 4 x 4 is resampled in memory to the
// target's size first, keeping its aspect on the axis of the larger ratio
// when the two ratios differ by half a step or more (the target keeps its
// top-left corner); a smaller one of another size is scaled by nearest
// neighbour. 1, or 0 when the image cannot be locked.
BOOL DrawImageDib(HDC dc, int band, int contrast, int brightness, int flags, int gamma,
                  HGLOBAL image, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  int targetX, int targetY, int targetWidth, int targetHeight);
// DrawImageDib without adjustments (contrast 0, brightness 0, flags 0, gamma 100).
BOOL DrawPlainDib(HDC dc, int band, HGLOBAL image, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, int targetX, int targetY, int targetWidth, int targetHeight);
// A new bitmap compatible with the reference context holding the source
// rectangle stretched to the target size (the caller deletes it); 8-bit
// images in the static grey band (or as cube indices for band 2), 24-bit
// images dithered onto the cube on an 8-bit screen. Null when the image
// cannot be locked or no memory context can be had.
HBITMAP CreateBitmapFromDib(HDC reference, int band, HGLOBAL image, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// The sensor's level bar: one column per pixel from blue through green to
// red, centred on the level's colour, with a light yellow centre mark.
// 0 and nothing drawn for level 0 (the low byte counts), else 1.
BOOL DrawLevelBar(HDC dc, int level, int x, int y, int width, int height);
// A black diagonal-cross hatch on the shared button-face colour, the
// pattern anchored at the rectangle's top-left corner.
void DrawHatchedBox(HDC dc, const RECT* rect);
