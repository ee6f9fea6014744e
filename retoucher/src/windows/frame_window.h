// The retouching frame: the sizable dialog over the caller's image window
// that holds the canvas, keeps the canvas's proportions while it is resized
// and paints its own border with the sizing notches.
#pragma once

#include "win/types.h"

namespace retoucher {

// What the run hands to the frame's initialisation.
struct FrameStart {
    HGLOBAL image;
    RECT imageRect;
    RECT panelRect;
};

INT_PTR CALLBACK RetouchFrameDlgProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam);
// The border on the window's own context.
void PaintFrameBorder(HWND frame);

} // namespace retoucher
