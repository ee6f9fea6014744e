// The binding of image windows to radiograph records, and the small
// functions through which the viewer reads and writes the record a pane
// shows. A record is addressed by (list, index); the list is locked for one
// access only and never held as a pointer.
#pragma once

#include <string>

#include "win/types.h"

// Window properties, keyed by small integer atoms.
namespace pane_props {
inline constexpr int kColourStill = 4; // the window shows a colour video still
inline constexpr int kList = 5;        // the RadioList handle
inline constexpr int kIndex = 6;       // the record's index in it
inline constexpr int kActive = 7;      // 1 on the viewer's active pane
} // namespace pane_props

// Pane ids in the viewer.
namespace pane_ids {
inline constexpr int kSingle = 200;
inline constexpr int kCompareFirst = 190;
inline constexpr int kCompareSecond = 191;
inline constexpr int kBitewingFirst = 801; // 801 to 804
inline constexpr int kAll[] = {200, 190, 191, 801, 802, 803, 804};
} // namespace pane_ids

// The width up to which an image is small (drawn in the skin's frame in
// single mode).
inline constexpr int kSmallImageWidth = 260;

// A window property by its integer key; 0 when absent.
ULONG_PTR GetPaneProp(HWND window, int key);
void SetPaneProp(HWND window, int key, ULONG_PTR value);

// Record accessors: 0 (and nothing written) for a null list or a failed lock.
HGLOBAL GetRecordThumbnail(HGLOBAL list, int index);
HGLOBAL GetRecordDib(HGLOBAL list, int index);
HGLOBAL GetRecordUnfilteredDib(HGLOBAL list, int index);
int GetRecordTooth(HGLOBAL list, int index, char tooth[2]);
int GetRecordKind(HGLOBAL list, int index);
int GetRecordLevel(HGLOBAL list, int index);
int IsRecordArchived(HGLOBAL list, int index);
int IsRecordPanoramic(HGLOBAL list, int index);
int IsTurnedForBitewing(HGLOBAL list, int index);
int SetTurnedForBitewing(HGLOBAL list, int index, int value);
int GetImageAdjustments(HGLOBAL list, int index, int* contrast, int* brightness, int* flags,
                        int* gamma);
int SetImageAdjustments(HGLOBAL list, int index, int contrast, int brightness, int flags,
                        int gamma);

// Pane accessors: properties 5 and 6, then the record accessor; 0 for a
// pane that is not a window or has no list.
int GetPaneRecord(HWND pane, HGLOBAL* list, int* index);
HGLOBAL GetPaneDib(HWND pane);
int SetPaneDib(HWND pane, HGLOBAL dib);
HGLOBAL GetPaneUnfilteredDib(HWND pane);
int SetPaneUnfilteredDib(HWND pane, HGLOBAL dib);
HGLOBAL GetPaneThumbnail(HWND pane);
int SetPaneThumbnail(HWND pane, HGLOBAL dib);
int GetPaneLevel(HWND pane);
int IsZoomRectOn(HWND pane);
int IsZoomFrameShown(HWND pane);
int SetZoomFrameShown(HWND pane, int value);
// Window coordinates (nonzero) or image coordinates; both answer the
// zoom-on field.
int GetZoomRect(HWND pane, RECT* rect, int windowCoords);
int SetZoomRect(HWND pane, const RECT* rect, int windowCoords);
int IsMeasureMode(HWND pane);
int SetMeasureMode(HWND pane, int value);
int IsLoupeOn();
int SetLoupeOn(int value);

// The viewer's panes.
HWND GetActivePane();
HWND GetActiveBitewingPane(HWND viewer);
int GetActivePaneRecord(HGLOBAL* list, int* index);
HWND FindBitewingPane(HWND viewer, HGLOBAL list, int index);
int SetPaneRecord(HWND pane, HGLOBAL list, int index);
void ActivatePane(HWND pane);
void ActivateNextBitewingPane(HWND pane);
void UpdatePaneCaption(HWND pane, HGLOBAL list, int index);
void LoadRecordDib(HGLOBAL list, int index);
// The record's thumbnail, built from its file when it has none yet (a new
// radiograph gets one only when a window first draws it).
HGLOBAL EnsureRecordThumbnail(HGLOBAL list, int index);
void ShowOnSensorDisplay(HGLOBAL list, int index);
// Makes the tooth browser's visible series list (113, else 117) show the
// record: its current item when that refers to it, else the first item that
// does, made current and top.
void SelectInSeriesList(HGLOBAL list, int index);

// Palette texts and small helpers.
void ShowGammaValue(HWND palette, int gamma);
void ShowContrastBrightness(HWND palette, int contrast, int brightness);
// A button's text; of a picture button's caption "BB:label^tooltip", the label.
std::string ButtonLabel(HWND dialog, int id);
HCURSOR SetDragCursor();
POINT PointFromLParam(LPARAM lParam);
int IsBoneDensityOpen();
void InvalidatePane(HWND pane);
