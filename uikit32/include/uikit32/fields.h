// The control library's edit field and combo box exports.
#pragma once

#include "win/types.h"

// Gives callers the colour, mask, euro-mode, size and background-drawing calls, all taking the
// control as a plain window handle, so no field or combo type is exposed here. The number ending
// each line is the export ordinal by which programs may bind, so a declaration may move but its
// number must go with it.
COLORREF WINAPI SetSaisieFocusColor(HWND field, COLORREF colour);        // 12
COLORREF WINAPI SetSaisieBkColor(HWND field, COLORREF colour);           // 13
COLORREF WINAPI SetSaisieTxtColor(HWND field, COLORREF colour);          // 14
int WINAPI GetSaisieStringMask(HWND field, LPSTR buffer, int size);      // 15
int WINAPI SetSaisieStringMask(HWND field, LPCSTR mask);                 // 16
BOOL WINAPI draw_SaisieBK(HWND field, HDC dc, BOOL focused, BOOL frame); // 23
COLORREF WINAPI GetSaisieTxtColor(HWND window);                          // 24
int WINAPI SetSaisieModeEuro(HWND field, int mode);                      // 25
COLORREF WINAPI SetZwComboFocusColor(HWND combo, COLORREF colour);       // 42
COLORREF WINAPI SetZwComboBkColor(HWND combo, COLORREF colour);          // 43
COLORREF WINAPI SetZwComboTxtColor(HWND combo, COLORREF colour);         // 44
BOOL WINAPI SetZwComboSaisieHeight(HWND combo, int height);              // 47
BOOL WINAPI SetZwComboLBSize(HWND combo, int width, int height);         // 48
