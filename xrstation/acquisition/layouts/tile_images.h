// The radiographs of a patient layout's tiles: each tile shows the
// thumbnail of the radiograph mounted in it (window properties 5 and 6),
// turned to the tile's orientation, and its image can be dragged to another
// tile or back to the layout window's image list (control 200).
#pragma once

#include "radio_info.h"
#include "win/types.h"

inline constexpr int kLayoutImageList = 200;

// A copy of the record's thumbnail; null without one.
HGLOBAL TileThumbnail(const RadioInfo* record);

// The tile's radiograph, or false when it shows none.
bool TileImageOf(HWND tile, HGLOBAL* list, int* index);
// Mounts the radiograph in the tile (its thumbnail slot rebuilt at the
// next paint); a null list leaves it empty.
void SetTileImage(HWND tile, HGLOBAL list, int index);
// Frees the thumbnail slot of the tile index.
void FreeTileThumbnail(int index);

// Paints the tile's radiograph over its client rectangle and the gradient
// around it; false (nothing painted) when the tile shows none or its record
// cannot be reached.
bool PaintTileImage(HWND tile, int index, HDC dc);

// The image list of the layout window selects and shows the item of the
// tile's radiograph.
void SelectTileImageInList(HWND tile);

// Patient mode, mouse moving with the button down: drags the tile's image
// until the button is released and drops it on the image list or another
// tile. `grip` is the cursor's place in the tile, kept while dragging.
void DragTileImage(HWND tile, int index, POINT grip);
