// Dragging a pane's record, when its image cannot scroll, to another pane
// of the viewer or to the tooth browser.
#pragma once

#include "win/types.h"

void PaneDragPress(HWND pane, POINT point);
// Once the mouse leaves the double-click rectangle around the press, the
// record's thumbnail is dragged; dropped on another pane of the current
// mode the record moves there, dropped on the tooth browser it only
// leaves this pane.
void PaneDragMove(HWND pane, POINT point);
