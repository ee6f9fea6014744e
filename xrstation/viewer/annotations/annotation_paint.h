// Drawing a radiograph's drawings over its pane.
#pragma once

#include "win/types.h"

// The screen symbol font ("WingDings", the icon height), made once.
HFONT CreateScreenSymbolFont();
HFONT ScreenSymbolFont();
// The pane's list in drawing order, the selected object inverted and
// framed by a focus rectangle.
void PaintPaneAnnotations(HWND pane, HDC dc);
void PaintAnnotations(HWND pane, HDC dc);
// A text at a window point: dialog font, the colour on white.
void DrawTextObject(HDC dc, const char* text, int length, int x, int y, COLORREF color);
// A symbol centred in a window rectangle, transparent.
void DrawSymbol(HDC dc, int code, const RECT* rect, COLORREF color);
