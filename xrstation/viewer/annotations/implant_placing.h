// Placing, moving and turning implants on the single pane while the
// implant window is open. Points are in displayed-image space (as the
// drawing tools hand them on); objects are 1-based indexes of the pane's
// annotation list.
#pragma once

#include "win/types.h"

// The first implant under the point, 0 for none (always 0 under a quarter
// turn).
int ImplantHitIndex(HWND pane, int code, int x, int y);
// A click: on nothing a new implant is made centred on the point, on an
// implant a drag begins. A new object whose implant cannot be made is
// removed again.
void ImplantClick(HWND pane, int index, int x, int y);
int PlaceImplant(HWND pane, int code, int x, int y, int index);
int BeginImplantDrag(HWND pane, int code, int x, int y, int index);
int DragImplant(HWND pane, int code, int x, int y);
int EndImplantDrag();
int ImplantDragActive();
