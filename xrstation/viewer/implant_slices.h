// The implant-slice overlay of panoramic implant programs: two slice
// cursors over the image, stepped by a millimetre with a press beside them
// or dragged by their handles, each within 10 mm of its slice's centre.
#pragma once

#include "radio_info.h"
#include "win/types.h"

// 1 while process global DraggedSlice names the cursor being dragged (1 or
// 2); -1 after a release.
extern int DraggedSlice;

// Display mode 0 with the image fitted to its pane.
int IsSingleFitMode();
// The widths and centres of the two slices in pane pixels; 0 (nothing
// written) when the pane's record has no slice layout.
int GetImplantSliceGeometry(HWND pane, int* width1, int* width2, int* centre1, int* centre2);
// Writes the two millimetre offsets centred on the slice centres.
void DrawSliceLabels(HWND pane, HDC dc, int centre1, int centre2, const RadioInfo& record);

void SlicePress(HWND pane, POINT point);
void SliceMove(HWND pane, POINT point);
void SliceRelease(HWND pane);
