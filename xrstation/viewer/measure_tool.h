// Measure mode on a pane: a press starts a rubber band, moves draw it by
// inversion, a release adds the segment (and a right-button segment of
// more than 16 pixels opens the calibration dialog).
#pragma once

#include "win/types.h"

void MeasurePress(HWND pane, POINT point);
void MeasureMove(HWND pane, POINT point);
void MeasureRelease(HWND pane, int rightButton, POINT point);
