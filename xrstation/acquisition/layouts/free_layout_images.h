// The radiographs of the free layout window in patient mode: drops from its
// image list and from the viewer's series list, mirror and half turn of a
// tile's radiograph, the viewer opened on it, acquisition into the selected
// tile on timer 1, and the printing of the mounted layout.
#pragma once

#include "acquisition.h"
#include "win/types.h"
#include "win/window.h"

// DropRadioOnTile, RefreshTileThumbnails and PrintFreeLayout: acquisition.h.

// The image list's drop: on a tile, the tile shows the radiograph and is
// selected.
void DropListImageOnTile(HWND window, POINT screen, HGLOBAL list, int index);
// Commands 127 (mirror = 1) and 302 (half turn, mirror = 0) on the selected tile.
void TurnSelectedTileImage(HWND window, int mirror);
// Command 1 and the image list's double click.
void OpenSelectedTileImage(HWND window);
void OpenListImage(HWND window);
// Timer 1: the pending acquired image stored and mounted in the selected tile.
void OnFreeLayoutTimer(HWND window);
// The records the tiles show, for the saving of a patient layout.
void NoteTileRadiographs();
// Command 121: the window disabled and the tool windows locked around the print.
void PrintFreeLayoutCommand(HWND window);

// The sheet of a layout (the union of the tile windows, tile 0's window and
// nominal size): its width and height and each tile's position in sheet units.
struct LayoutSheet {
    int width = 0, height = 0;
    POINT positions[32] = {};
};
LayoutSheet ComputeLayoutSheet(const RECT* tiles, int count, bool firstLandscape);
// A box of width x height fitted to an image's aspect: the width kept when
// the box is relatively taller than the image, else the height.
SIZE FitBoxToImage(int boxWidth, int boxHeight, long imageWidth, long imageHeight);
