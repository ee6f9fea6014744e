// The panoramic strip of the image session, which the mouth window shows in
// the chart's place (kind 109): its painting, range and opening.
#pragma once

#include "win/types.h"

// 1 when the strip's entry at the trackbar position was painted.
int PaintPanoStripItem(HWND chart, HDC dc);
void SetPanoStripRange(HWND trackbar);
// 1 when the strip's entry was opened in the viewer.
int OpenPanoStripItem(HWND chart);
