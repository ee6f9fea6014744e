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

// Annotations and the image export, reached from the shell's commands.
// Leaves annotation mode (its palette window closes without a question);
// called at every patient change.
void CancelAnnotationMode();
// Opens the viewer as its command bar button would (command 107), when the
// command bar exists.
void ClickViewerButton();
// The image export popup at a screen point, owned by the window.
void ShowExportMenu(HWND owner, POINT at);
// Subclass procedure of the tooth browser's image lists: a right click opens
// the export popup; everything else goes to the list's own procedure, kept
// in the list's property "SeriesListProc" by whoever subclasses it.
LRESULT SeriesListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr char kSeriesListProcProperty[] = "SeriesListProc";

// Window procedures of the imaging classes.
LRESULT ImagePaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ReliefViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT GreyWedgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure of the tooth image class and dialog procedure of the
// tooth image windows.
INT_PTR ToothHistoryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Placements of the viewer by display mode and image shape (none is kept
// until the viewer is written), and the focus to the first open work window.
void SaveCurrentViewerPos();
int RestoreViewerPos(HWND viewer, int displayMode, int landscape, int extraOral);
void FocusWorkWindow();

// Dialog procedures of the tool windows.
// Set while the viewer's timer stores an acquired image.
extern int ViewerTimerBusy;
INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CommandBarProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ToolPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ImageBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ToothBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
