// The canvas: the child that fills the frame's client area, shows the image
// scaled to it (one logical unit of its context is one image pixel) and
// turns mouse and keys into the current tool's actions.
#pragma once

#include "win/types.h"

namespace retoucher {

BOOL RegisterCanvasClass(HINSTANCE module);
LRESULT CALLBACK CanvasWndProc(HWND canvas, UINT message, WPARAM wparam, LPARAM lparam);
// The canvas's mapping from the image size and the client size.
void SetCanvasMapping(HWND canvas);
// The canvas's context held for the stroke under way (from the press to the
// release), null outside a stroke: its mapping is the canvas's.
HDC CanvasStrokeDc(HWND canvas);
// The frame's context held for the stroke under way, null outside one.
HDC FrameStrokeDc(HWND frame);
// During a stroke, the image under `device` (canvas pixels) drawn at once
// as the canvas's paint would draw it for that rectangle alone, when nothing
// else waits to be painted or shown over the image; FALSE when it must be
// left to the paint (invalidate it then).
BOOL PaintStrokePartNow(HWND canvas, const RECT* device);

// The airbrush's spray period for a brush of that size, milliseconds.
constexpr UINT AirbrushPeriod(LONG width, LONG height) {
    return static_cast<UINT>((width + height) * 2 + 55);
}

} // namespace retoucher

// Repaints an image rectangle of the canvas (converted to its pixels).
void InvalidateImageRect(HWND canvas, const RECT* rect);
