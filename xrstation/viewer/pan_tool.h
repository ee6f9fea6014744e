// Panning a pane's image at real size by dragging it.
#pragma once

#include "win/types.h"

// 1 when the image can scroll (a horizontal range while its bar is needed,
// or a vertical range).
int CanPanPane(HWND pane);
void PanPress(HWND pane, POINT point);
// Scrolls by the difference to the previous point, each position kept
// within 0..span.
void PanMove(HWND pane, POINT point);
