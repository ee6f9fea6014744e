// Rounded 3-D frames of skinned controls, the combo mapping used when focus
// and tab order are computed, and the focus step the library's controls
// take on Tab and the arrows.
#pragma once

#include "win/types.h"

namespace uikit32 {

// A rounded frame of corner diameter d: the upper-left arc and edges in one
// colour, the lower-right ones in the other. Raised frames pass the
// highlight as upper-left colour; sunken ones the reverse.
void DrawRoundFrame3D(HDC dc, const RECT* rect, int d, COLORREF lower_right, COLORREF upper_left);
// Only the four corner arcs of such a frame.
void DrawRoundCorners3D(HDC dc, const RECT* rect, int d, COLORREF lower_right, COLORREF upper_left);
// Where the two colours meet: c pixels from the right and bottom edges,
// e = d - c from the left and top.
int RoundFrameSplit(int d);

// The window's parent when that is a ZWCOMBO, else the window itself.
HWND MapToOwningCombo(HWND window);
HWND GetFocusControl();

// WM_NEXTDLGCTL (wParam = backwards, lParam 0) posted to the control's
// dialog: its parent, or its grandparent inside a combo.
void PostFocusStep(HWND control, bool backwards);

} // namespace uikit32
