// What the shell calls of image viewing: the screen depth, the palette and
// filter settings around the workstation context's life, and the window and
// dialog procedures of the imaging windows the shell registers and opens.
#pragma once

#include "app_palette.h"
#include "win/types.h"

// The screen's bits per pixel; 8 selects the palette paths.
int GetScreenBitsPerPixel();

// Around the workstation context's life, beside the palette's set-up and
// restoring (app_palette.h).
void LoadFilterParams();
void LoadDefaultAdjustments();
void SaveFilterParams();

// Window procedures of the imaging classes.
LRESULT ImagePaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ReliefViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT GreyWedgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure of the tooth image class and dialog procedure of the
// tooth image windows.
INT_PTR ToothHistoryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog procedures of the tool windows.
INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CommandBarProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ToolPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ImageBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ToothBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
