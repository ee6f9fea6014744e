// The viewer's panes and caption rows per display mode, the scroll ranges
// of a pane shown at real size, the aspect kept while the user sizes the
// viewer, and the placements remembered per mode and image shape.
#pragma once

#include "win/types.h"

// 1 while the single pane's image is wider (higher) than the pane at real
// size.
extern int HorzBarNeeded;
extern int VertBarNeeded;

// The height of a caption row: the height of the texts item 104.
int CaptionStripHeight(HWND viewer);
// Places one pane's caption row above or below it: tooth at its left edge,
// date after it, file name ending at its right edge, texts between.
void PlacePaneCaptionRow(HWND viewer, int pane, int above, int tooth, int date, int texts,
                         int file);
void LayoutPaneCaptions(HWND viewer, int mode);
// Sizes and places the panes of the mode in the viewer's client area.
void LayoutPanes(HWND viewer, int mode);
void SetViewerScrollRanges(HWND viewer);
// What the viewer's window adds around its client area, on each axis: its
// sizing frame and its caption bar. The sizes below are reckoned from it so
// that the panes get exactly the images' aspect whatever the window's style.
SIZE ViewerFrameSize(HWND viewer);
// Keeps the images' aspect while the viewer is sized: `r` is a WINDOWPOS
// when `isWindowPos`, else the sizing rectangle.
void LimitViewerSize(HWND viewer, void* r, int isWindowPos);

// 1 in mode 1 when panes 190 and 191 both show panoramic records.
int AreBothPanesPanoramic();
// The settings section of the viewer's placement.
const char* ViewerPosSection(int mode, int landscape, int panoramic);
void SaveViewerPos(HWND viewer, int mode, int panoramic);
void SaveCurrentViewerPos();
int RestoreViewerPos(HWND viewer, int mode, int landscape, int panoramic);
