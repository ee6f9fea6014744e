// The switch between the viewer's display modes (0 single pane, 1 two
// comparison panes, 2 four bitewing panes) and the sizing of the viewer
// window to its images.
#pragma once

#include "win/types.h"

void SetViewerMode(HWND viewer, int mode);
void ShowSinglePane(HWND viewer, int show);
void ShowComparisonPanes(HWND viewer, int show);
void ShowBitewingPanes(HWND viewer, int show);
// Sizes the viewer to its images (position kept); with `turned`, its client
// area is turned a quarter instead.
void FitViewerToImage(HWND viewer, int mode, int turned);
// In mode 1, pane 191 takes the record of pane 190, which is left empty.
void ShiftComparisonImage();
// The shown pane of the current mode under the screen point, else null;
// with `allowBrowser`, the tooth browser when the point is on it or on one
// of its children. In the Status window (4) and free layout (7) modes, the
// window under the point itself.
HWND PaneFromPoint(int x, int y, int allowBrowser);
