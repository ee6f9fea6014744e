// The outlines that follow the mouse while the floating selection is dragged:
// moved, resized by an edge or a corner, or turned by its rotate button. Only
// the outline moves during the drag (inverting ink on the frame window, so
// drawing it twice erases it); the selection changes once, at the release.
// The trackers work in the frame window's client pixels.
#pragma once

#include "win/types.h"

// Each takes WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP and answers 1. At
// the press `rect` is the selection in frame pixels; at the release the move
// and resize write their result to it. The rotation's result is
// rotateDegrees.
BOOL TrackMoveDrag(HWND frame, UINT message, int x, int y, RECT* rect);
BOOL TrackResizeDrag(HWND frame, UINT message, int x, int y, DWORD hitCode, RECT* rect,
                     int minWidth, int minHeight);
BOOL TrackRotateDrag(HWND frame, UINT message, int x, int y, RECT* rect);
POINT RotatePointAbout(int cx, int cy, int x, int y, double angle);

namespace retoucher {

inline constexpr double kPi = 3.1415926;

// The frame's metrics and client rectangle the tracked rectangle keeps to.
struct TrackBounds {
    RECT client;
    LONG cxFrame, cyFrame;
};

// The moved rectangle: its size kept, its top-left at the point less the
// press offset, held 2 x frame + 1 pixels off every side of the client.
RECT MovedTrackRect(const RECT& r, POINT offset, POINT at, const TrackBounds& b);
// The dragged edges of `r` (hit codes 10 to 17) at the point less the press
// offset, no smaller than the minimum + 6 from the fixed edge, then held off
// the client's sides (which may undo the minimum).
RECT ResizedTrackRect(const RECT& r, DWORD hitCode, POINT offset, POINT at, LONG minWidth,
                      LONG minHeight, const TrackBounds& b);
// The press offsets from the dragged edges of a resize.
POINT ResizeOffset(const RECT& r, DWORD hitCode, POINT at);
// The angle of a point around the centre, counter-clockwise on the screen,
// between -pi/2 and 3 pi/2.
double AngleAround(POINT centre, LONG x, LONG y);
// A turn in radians as whole degrees (truncated).
LONG TurnDegrees(double radians);

} // namespace retoucher
