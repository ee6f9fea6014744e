// The tooth image windows that open over the mouth chart: one radiograph
// or video still of a tooth (or of the images without tooth) with its date,
// tooth and texts above it and a scroll bar below to step through them.
#pragma once

#include "win/types.h"

// Dialog items of the window.
inline constexpr int kHistoryToothItem = 406; // a click closes the window
inline constexpr int kHistoryDateItem = 103;
inline constexpr int kHistoryTextsItem = 104;
inline constexpr int kHistoryNameItem = 106;
inline constexpr int kHistoryScrollItem = 110;

// The window's properties: quadrant and tooth (each + 1, 0 for none), the
// position shown in the tooth's list, 1 for a still window.
int ToothWindowQuadrant(HWND window);
int ToothWindowTooth(HWND window);
int ToothWindowPosition(HWND window);
void SetToothWindowPosition(HWND window, int position);
int IsStillToothWindow(HWND window);

// 1 while the last non-client press was on the top or bottom edge or a corner.
extern int UserSizingHeight;
// The reference aspect of user resizing, set by the first window of each
// kind that is sized (0 x 0 until then).
extern SIZE HistoryThumbSize;
extern SIZE VideoHistoryThumbSize;

// Hit-test code of a screen point: the borders (twice the frame size) size
// the window, the inside moves it; 0 outside.
int HitTestSizingBorder(HWND window, int x, int y);
void PaintToothHistory(HWND window);
void SizeToothHistory(HWND window, int initial);
// Keeps a proposed size (a RECT, or a WINDOWPOS when isWindowPos) at the
// reference aspect of the window's kind.
void KeepHistoryAspect(HWND window, void* proposed, int isWindowPos);
