// The tools palette: the gamma, contrast and brightness bars that drive the
// active pane live, the image tools' buttons, the black backdrop box and the
// filters' parameter pop-ups.
#pragma once

#include "win/types.h"

// The palette's initialisation (bars, boxes, faces, placement, backdrop).
void InitToolPalette(HWND palette);
// A move of bar 120, 128 or 129 (`code` as WM_HSCROLL's wParam); 0 for any
// other bar.
int ScrollAdjustment(HWND palette, WPARAM code, HWND bar);

// The parameter pop-ups: unsharp mask (775), loupe size (778), large-image
// filter (779), and their value texts (which 0: the radius; 1: gain and
// radius of the large-image filter).
INT_PTR UnsharpPopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LoupePopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LargeFilterPopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ShowFilterParams(HWND popup, int which);

// WM_ERASEBKGND of the bar and the pop-ups: the dialog texture under the
// caption-coloured band; the message answered.
INT_PTR EraseToolWindow(HWND window, WPARAM dc, int texture, BOOL with_text);

// The open pop-ups (null when closed) and the loupe's size divisor (3..10,
// 0 meaning 6).
struct FilterPopups {
    HWND unsharp{}, loupe{}, largeFilter{};
};
extern FilterPopups OpenFilterPopups;
