// The chart window of class "bouche": its procedure with the selection of
// teeth and ranges by the mouse, its painting through the chart library,
// and the small services the mouth window and the tooth windows use.
#pragma once

#include "win/types.h"

inline constexpr char kMouthChartClass[] = "bouche";
inline constexpr int kMouthChartId = 120;
// Items of the mouth window that show the selection.
inline constexpr int kSelectedToothItem = 119;
inline constexpr int kSelectionRangeItem = 150;

// Registers (1) or unregisters (0) the class "bouche" for the program; 1 when done.
int RegisterMouthChartClass(int on);
LRESULT MouthChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SetToothMark(HWND window, int quadrant, int tooth, int value);
// 1 when any mark was set: every set mark is cleared and its tooth repainted.
int ClearToothMarks(HWND window);
void InvalidateChartTooth(HWND window, int quadrant, int tooth);
// 1 when a tooth lies under the device point; it becomes the selected tooth.
int HitTestChart(HWND window, int x, int y);
// The selected tooth, and a dragged range, as text into an item.
void ShowSelectedToothText(HWND window, int item);

// The chart kind a window paints (its property): 130 the mouth chart, 109
// the panoramic strip, 0 none.
void SetChartKind(HWND window, int kind);
int ChartKind(HWND window);
void RemoveChartKind(HWND window);

// Painting of a chart window with or without its back buffer.
void PaintToothChart(HWND window, int useBackBuffer, int kind);
void PaintChartTooth(HDC dc, int quadrant, int tooth, int cellSelected, int filter);
void PaintToothChartDirect(HWND window);
// The chart's backdrop over the window's client (schematic gradient, or the
// library's full layout) on the DC, for windows that erase before painting.
void EraseChartBackground(HWND window, HDC dc);
// Deletes the chart's two back-buffer bitmaps (resize, mouth window closed).
void DeleteChartBackBuffers();
// The back buffer's size, 0 x 0 while it does not exist (for tests).
SIZE ChartBackBufferSize();
