// The free layout tiles' size, the clamping of a moved tile and the
// renumbering of tiles by clicks.
#pragma once

#include "status_layout_record.h"
#include "win/types.h"

// The big side of a tile for an area width (width / 8.5, fraction dropped)
// and the small one (80 % of it).
int TileBigSide(int areaWidth);
int TileSmallSide(int areaWidth);

// Where a tile released at `position` stays along one axis of the area: at
// 0 or before it goes to 2, at or past the far edge to that edge less the
// tile less 2.
int ClampReleasedTile(int position, int tileExtent, int areaExtent);
// A moving tile's screen coordinate kept 5 pixels inside the area's window
// rectangle [low, high).
int ClampMovingTile(int position, int tileExtent, int low, int high);

struct RenumberState {
    int counter = -1;    // the number the next click gives, 0-based; -1 when off
    int lastTile = -1;   // the tile renumbered last; -1 when off
};

// The clicked tile `index` takes the counter's number: its entry and window
// move there and the tiles between shift by one toward `index`; entries get
// their new numbers. The counter then grows up to the last index.
void RenumberTile(StatusLayoutRecord& layout, HWND (&windows)[kMaxLayoutTiles],
                  RenumberState& state, int index);
