// The DirectDraw overlay that shows the USB camera's frames: each frame is
// written into the back buffer of a flippable overlay surface and flipped;
// the display mixes the overlay in wherever the screen shows the colour key,
// which the video window paints as its background. One overlay per process.
#pragma once

#include "usb_overlay.h"
#include "win/bitmap_types.h"
#include "win/ddraw.h"
#include "win/types.h"

namespace camcapture::usb {

// Sets the overlay up for frames of `header` and shows it at `rect` (screen
// coordinates, kept inside the screen in place): 1, or -1 without
// DirectDraw, -2 when the hardware cannot overlay, -3 when no overlay
// surface could be made.
int InitOverlay(HWND window, const BITMAPINFOHEADER& header, RECT& rect);
// 1 when InitOverlay gave 1, else 0.
int OverlayInit(HWND window, const BITMAPINFOHEADER& header, RECT& rect);
// Writes a frame into the back buffer and flips; nothing while the primary
// surface is missing or lost.
int OverlayShowFrame(const BITMAPINFOHEADER& header, const BYTE* pixels);
int OverlayMove(const BITMAPINFOHEADER& header, RECT& rect);
// Hides and releases the overlay, then the primary surface and DirectDraw.
int OverlayRelease();
COLORREF OverlayColorKey();

// 0 when the driver's overlay capabilities suit a 768-wide source on this
// screen, else the first failing test (-1 to -8).
int CheckOverlayCaps(IDirectDraw7* ddraw);
// The surface's own pixel value for a colour (CLR_INVALID gives CLR_INVALID).
DWORD SurfaceColorMatch(IDirectDrawSurface7* surface, COLORREF colour);
// Frame rows (bottom-up) into a surface (top-down), per the surface's format.
void WriteYuy2Frame(IDirectDrawSurface7* surface, const BITMAPINFOHEADER& header,
                    const BYTE* pixels);
void WriteRgbFrame(IDirectDrawSurface7* surface, const BITMAPINFOHEADER& header,
                   const BYTE* pixels);

// The overlay as the back-end's renderer (installed by the library at attach).
OverlayRenderer& DirectDrawOverlay();

} // namespace camcapture::usb
