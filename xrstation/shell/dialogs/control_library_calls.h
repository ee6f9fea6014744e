// Exports of the control library that the program binds by ordinal when it
// needs them, so that a library without one of them leaves that feature
// out instead of refusing to start.
#pragma once

#include "win/types.h"

// The button takes the bitmap for the face (0 normal, 1 disabled, 2 pushed,
// 3 hover). Without the export the bitmap is deleted; 0.
int GiveButtonBitmap(HWND button, HBITMAP bitmap, int face);
// Background and focus colours of the library's edit field and combo box;
// nothing without the exports.
void SetEditFieldColours(HWND field, COLORREF background, COLORREF focus);
void SetComboBoxColours(HWND combo, COLORREF background, COLORREF focus);
// Drags the bitmap over the window from *position by (dx, dy); its result,
// 0 without the export.
int DragBitmapOverWindow(HWND window, HBITMAP bitmap, POINT* position, int dx, int dy);
// The library's skin level (-1 backgrounds off, else the icon theme);
// 0 without the export.
int ControlLibrarySkinLevel();
// Background colour of the library's static text; 0 without the export.
int SetStaticBackground(HWND control, COLORREF colour);
