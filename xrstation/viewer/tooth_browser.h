// The tooth browser beside the viewer (see tooth_browser.cpp).
#pragma once

#include "win/types.h"

// Lays the browser out for a client of width x height: the several-column
// list once the width passes the threshold, the single column below it.
void LayoutToothBrowser(HWND dialog, int width, int height);
// Opens or closes the tooth browser and sets the command bar's box with it.
void ShowToothBrowser(int show);
// The series lists' subclass: the list's own procedure kept in its
// property "SeriesListProc".
void SubclassSeriesList(HWND list);
void UnsubclassSeriesList(HWND list);
// Where a thumbnail dropped with its rectangle at `r` counts: the centre of
// a thumbnail under 120 x 120, else a point near the image's top-left corner.
POINT ThumbnailDropPoint(const RECT& r, LONG width, LONG height);
