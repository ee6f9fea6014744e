// The floating selection's frame: the inverted rectangle around it, four
// corner handles and fourteen buttons, laid out in image pixels from the
// outer frame rectangle; the hit test that names the part under a point;
// and the selection layer drawn over the image (pixels, dotted outline,
// frame, buttons). Handles and buttons are a device-pixel size (twice the
// sizing-frame thickness) converted to image pixels, so they keep their size
// on the screen; the frame margin is in image pixels and follows the zoom.
#pragma once

#include "retouch_state.h"
#include "win/types.h"

// Hit codes.
enum : DWORD {
    kHitNone = 0,
    kHitInside = 1,
    kHitStamp = 3,
    kHitMirror = 6,
    kHitFlip = 7,
    kHitBrightnessPlus = 8,
    kHitBrightnessMinus = 9,
    kHitLeft = 10,
    kHitRight = 11,
    kHitTop = 12,
    kHitTopLeft = 13,
    kHitTopRight = 14,
    kHitBottom = 15,
    kHitBottomLeft = 16,
    kHitBottomRight = 17,
    kHitRotate = 101,
    kHitHueMinus = 102,
    kHitHuePlus = 103,
    kHitSaturationMinus = 104,
    kHitSaturationPlus = 105,
    kHitContrastMinus = 106,
    kHitContrastPlus = 107,
    kHitWhiteningPlus = 108,
    kHitDrop = 109,
    kHitWhiteningMinus = 110,
};

// selOuterRect = selRect grown by the frame margin, when selRect is set.
void ComputeOuterRect();
// innerFrameRect and outerFrameRect follow selRect and selOuterRect when
// both are set.
void SetFrameRects();
// The 19 rectangles from outerFrameRect at the canvas's current scale.
void LayoutSelectionFrame();
DWORD SelectionHitTest(int x, int y);
// 1 when drawn, 0 without an outline; dc in the canvas's image mapping.
BOOL DrawFloatingSelection(HDC dc);
void RedrawFloatingSelection(HWND canvas);
void InvalidateSelectionFrame(HWND canvas);

namespace retoucher {

// Handle width and height in image pixels at the canvas's scale (device
// pixels when there is no canvas).
SIZE SelectionHandleSize(HWND canvas);
void ComputeOuter(RetouchState& s);
void SetFrame(RetouchState& s);
// The three layout steps with a given handle size.
void LayoutFrame(RetouchState& s, SIZE handle);
void LayoutFrameRects(RetouchState& s, SIZE handle);
DWORD FrameHitTest(const RetouchState& s, SIZE handle, LONG x, LONG y);

// The button and handle rectangles, with their hit codes, in hit-test order.
struct FrameButton {
    DWORD code;
    RECT RetouchState::*rect;
};
extern const FrameButton kFrameButtons[19];

} // namespace retoucher
