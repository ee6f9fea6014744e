// The panoramic strip of the image session, which the mouth window shows in
// the chart's place (kind 109): one of the patient's panoramic radiographs
// at a time, chosen with the strip's trackbar and opened in the viewer.
#pragma once

#include "win/types.h"

// Rebuilds the strip and sets the trackbar to 0 .. count - 1 (0 .. 0 when
// empty) at its end.
void SetPanoStripRange(HWND trackbar);
// Paints entry n on the window's DC: the record's unfiltered copy, else its
// working image (loaded when missing), else its thumbnail, fitted and
// centred with black margins. 1 when painted; 0 without strip, beyond its
// end or without a picture (the chart then stays shown).
int PaintPanoStripItem(HWND window, HDC dc, int n);
// The entry at the position of the mouth window's trackbar.
int PaintPanoStripItem(HWND chart, HDC dc);
// Frees the working image of entry n's record: 1, or 0 when n is out of
// range or the entry is empty.
int FreePanoStripImage(int n);
// Clears the first entry naming (list, index) and repaints the strip; 1, or
// 0 without strip.
int RemoveFromPanoStrip(HGLOBAL list, int index);
// Opens entry n's record in the viewer, clearing the pending acquired
// image. 1 when opened; 0 out of range, for an empty entry or an archived
// record.
int OpenPanoStripItem(int n);
// The entry at the position of the mouth window's trackbar.
int OpenPanoStripItem(HWND chart);
