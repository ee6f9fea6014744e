// What the image pane calls of the tools that work on it: the mouse tools
// and their overlays (built), and annotations, implants, the zoom window,
// the loupe, the bone-density tool and, of the acquisition side, the Status
// slots and the colour drawing, which until they are built are stand-ins
// that log their calls and draw nothing.
#pragma once

#include "win/types.h"

// Mouse tools on a pane.
int PaneMouseDown(HWND pane, WPARAM keyFlags, LPARAM lParam);
int PaneMouseMove(HWND pane, WPARAM keyFlags, LPARAM lParam);
int PaneMouseUp(HWND pane, int rightButton, LPARAM lParam);
void DrawMeasurements(HWND pane, HDC dc, const RECT* rect, int imageWidth, int imageHeight);
// The implant-slice overlay: shown in single fit mode with box 899 checked
// for a panoramic record of an implant program.
int HasImplantSlices(HWND pane);
void DrawImplantSlices(HWND pane, HDC dc);
// The two slice handles, 5-pixel strips over the client height around the
// cursors; empty when none shows.
void SliceHandleRects(HWND pane, RECT* handle1, RECT* handle2);

// Annotations and implants. The annotation tool takes a pane's mouse in
// window coordinates while annotation mode is on.
extern int AnnotationMode;
int AnnotationMouseDown(HWND pane, WPARAM keyFlags, int x, int y);
int AnnotationMouseMove(HWND pane, WPARAM keyFlags, int x, int y);
int AnnotationMouseUp(HWND pane, int x, int y);
// The implant tool window beside the annotation palette; while it is open
// the pane asks HitTestImplant for its cursor (window coordinates): the
// cursor is set and 1 returned over an implant.
int IsImplantWindowOpen();
int HitTestImplant(HWND pane, int x, int y);
void ShowImplantWindow(HWND palette);
void CloseImplantWindow();

// Zoom window and loupe: the lens takes WM_LBUTTONDOWN, WM_MOUSEMOVE and
// WM_LBUTTONUP at the cursor; RemoveLoupe repaints under it.
void RefreshZoomPreview();
int ShowLoupe(HWND pane, UINT message);
void RemoveLoupe();
int IsLocalProcessingOn();

// Bone density: its window takes every mouse event of a pane while open;
// a press on a pane that was not the active one discards the profile first.
extern HWND DensityWindow;
int DrawDensityLine(HWND pane);
int DensityMouseDown(HWND pane, LPARAM lParam);
int DensityMouseMove(HWND pane, WPARAM keyFlags, LPARAM lParam);
int DensityMouseUp(HWND pane);
int ResetDensitySamples();

// The viewer's check box 899: implant slices shown.
extern int ImplantSlicesOn;

// Acquisition side.
// 1, or 0 when the Status window is not open.
int DetachRadioFromStatus(HGLOBAL list, int index);
int DrawDibScaled(HDC dc, HGLOBAL image, int sx, int sy, int sw, int sh, int tx, int ty, int tw,
                   int th);

