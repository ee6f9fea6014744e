// The image list of a layout window (control 200 of the free layout and of
// the full-mouth Status window): the patient's radiographs, owner-drawn,
// and a drag source whose items are dropped on the window's image windows.
#pragma once

#include "win/types.h"
#include "win/window.h"

// What a window does with a radiograph of its list dropped at a screen point.
using ImageListDropHandler = void (*)(HWND window, POINT screen, HGLOBAL list, int index);

// Installs the drag-source procedure (the list's own one kept in the
// workstation context) and removes it again.
void SubclassLayoutImageList(HWND list, ImageListDropHandler drop);
void UnsubclassLayoutImageList(HWND list);
LRESULT CALLBACK LayoutImageListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// Frees the working images the list's radiographs hold (the window closes;
// the thumbnails stay).
void FreeLayoutImageListWorkingImages(HWND list);

// Item height = the list's client height - 2, at most 255.
void SetLayoutImageListItemHeight(HWND list);

// One item: date and tooth above, the two texts below, the thumbnail (or
// working image) fitted between through the record's adjustments with its
// level bar, hatched without an image; framed.
void DrawLayoutImageListItem(const DRAWITEMSTRUCT* item);

// The drag threshold: at least the double-click width across and height down.
bool PassesDragThreshold(POINT from, POINT to);
// The drag bitmap's size for a thumbnail: at most 80 x 100, aspect kept
// (a smaller thumbnail keeps its size).
SIZE DragPictureSize(long width, long height);
