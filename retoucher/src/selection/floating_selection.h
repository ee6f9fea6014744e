// The floating selection: the Selection tool's free-hand lasso, which on
// release copies the enclosed pixels (the image itself unchanged) into an
// image and a mask of the lasso's bounding rectangle, and the operations on
// it until it is dropped: move, resize, mirror, flip, the colour steps and
// the stamp into the image. Each operation starts from the snapshots the
// selection was last re-based on, so a picture is never resampled twice.
#pragma once

#include "retouch_state.h"
#include "selection_frame.h"
#include "selection_render.h"
#include "win/types.h"

BOOL BeginLasso(HWND canvas, int x, int y);
BOOL ExtendLasso(HWND canvas, int x, int y);
BOOL CloseLasso(HWND canvas, int x, int y);
BOOL DropSelection();

BOOL MoveSelection(int dx, int dy);
BOOL ResizeSelection(HWND canvas, const RECT* newRect);
BOOL FlipSelection(HWND canvas);
BOOL MirrorSelection(HWND canvas);
BOOL StepBrightnessDown(HWND canvas);
BOOL StepBrightnessUp(HWND canvas);
BOOL StepHue(HWND canvas, int d);
BOOL StepSaturation(HWND canvas, int d);
BOOL StepContrast(HWND canvas, int d);
BOOL StepWhitening(HWND canvas, int d);
BOOL StampSelection(HWND canvas);

// The outline of a saved selection placed from the library: its image and
// mask are already in selImage and selMask; the traced contour comes point
// by point.
BOOL BeginPlacedOutline(int x, int y);
BOOL ExtendPlacedOutline(HWND canvas, int x, int y);
BOOL ClosePlacedOutline(HWND canvas, int x, int y);

namespace retoucher {

// The canvas's client area in image coordinates.
RECT CanvasImageBounds(HWND canvas);
// A lasso point held one pixel inside `bounds`.
POINT ClampLassoPoint(const RECT& bounds, POINT p);

// The lasso's steps over a given image and bounds, without drawing, so that
// they run without a window; `handle` is the frame's handle size.
void LassoBegin(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p);
bool LassoExtend(RetouchState& s, const RECT& bounds, POINT p);
bool LassoClose(RetouchState& s, HGLOBAL image, const RECT& bounds, POINT p, SIZE handle);
// Everything built for the selection freed, the levels kept.
void FreeSelection(RetouchState& s);

void AppendOutlinePoint(RetouchState& s, POINT p);
// The segment from one outline point to the next, into the outline and the
// crossing lists being built.
void AddSegment(RetouchState& s, POINT from, POINT to);
void ComputeSelectionBounds(RetouchState& s, SIZE handle);
BOOL ExtractSelection(RetouchState& s, HGLOBAL image);
void TakeSelectionSnapshots(RetouchState& s);
// The neutral levels and the rest of a lasso's or a placement's close.
void FinishSelection(RetouchState& s);
// Re-basing after a move, flip or mirror: the snapshots (both, or only the
// rotation's) and crossingListsCopy describe the selection as it stands,
// with `image` as the snapshots' picture; crossingLists is freed.
void Rebase(RetouchState& s, HGLOBAL image, bool resizeToo);
// *slot becomes a copy of source (null for null), the old one freed.
void ReplaceDib(HGLOBAL& slot, HGLOBAL source);
void FreeDib(HGLOBAL& slot);
// The shown picture rendered again from the unadjusted one at the levels.
void RenderSelectionLevels(RetouchState& s);
// Two image rectangles of the canvas invalidated, each grown by one device
// pixel, and repainted at once.
void RepaintImageRects(HWND canvas, const RECT& before, const RECT& after);

} // namespace retoucher
