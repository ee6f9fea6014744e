// The free layout's tile windows (class "Cliche") over the layout window's
// tile area (control 143): creation inside the area, positions kept in the
// area's initial pixels and placed again after a resize, moving and
// renumbering with the mouse, painting, the teeth dialog and the dot grid.
// The radiographs of patient tiles are in tile_images.h.
#pragma once

#include <string>

#include "win/types.h"

inline constexpr char kTileClass[] = "Cliche";
inline constexpr int kTileAreaItem = 143;
inline constexpr int kRenumberButton = 186;
inline constexpr int kRenumberCounter = 187;
inline constexpr int kRenumberCounterString = 31065;
// Tile window properties: the list and index of the mounted radiograph, the
// selection.
inline constexpr UINT kTileListProperty = 5;
inline constexpr UINT kTileIndexProperty = 6;
inline constexpr UINT kTileSelectedProperty = 7;

int RegisterTileClass(HINSTANCE instance);
void UnregisterTileClass(HINSTANCE instance);

// Records the tile area's initial size and the base sides (the window's
// initialisation).
void SetInitialTileArea(HWND layoutWindow);

int CreateTileWindow(HWND layoutWindow, int index, int x, int y, int orientation, int create);
void NormalizeTilePosition(int index);
int PlaceTilesInArea(HWND layoutWindow);

LRESULT CALLBACK TileWndProc(HWND tile, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TileTeethDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void PaintTile(HWND tile, HDC dc);
// The control library's gradients (exports 233 and 234) over the rectangle;
// false without the library.
inline constexpr int kHorizontalGradient = 233;
inline constexpr int kVerticalGradient = 234;
bool FillTileGradient(HDC dc, const RECT* rect, int ordinal, COLORREF from, COLORREF to);
void PaintAreaGrid();
void ShowRenumberCounter();
void EnableRenumberButton(int enable);

// The index of a tile window among the 32, -1 for another window.
int TileIndexOf(HWND tile);
