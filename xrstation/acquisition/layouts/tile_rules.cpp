/*
 * Computes tile sizes, keeps tiles inside their area and reorders them when clicked in renumbering
 * mode. It touches no window, only the numbers, records and handle array passed in.
 */
#include "tile_rules.h"

#include <algorithm>
#include <cstring>

int TileBigSide(int areaWidth) {
    return areaWidth * 2 / 17;
}

int TileSmallSide(int areaWidth) {
    return TileBigSide(areaWidth) * 80 / 100;
}

int ClampReleasedTile(int position, int tileExtent, int areaExtent) {
    if (position <= 0) return 2;
    if (position >= areaExtent - tileExtent) return areaExtent - tileExtent - 2;
    return position;
}

int ClampMovingTile(int position, int tileExtent, int low, int high) {
    // The low limit is applied last, so it wins when the tile is too large for the area.
    return std::max(low + 5, std::min(position, high - tileExtent - 5));
}

void RenumberTile(StatusLayoutRecord& layout, HWND (&windows)[kMaxLayoutTiles],
                  RenumberState& state, int index) {
    const int count = std::min<int>(layout.tileCount, kMaxLayoutTiles);
    // With no tiles every index is refused here, so count - 1 below is never negative.
    if (index < 0 || index >= count || state.counter < 0) return;
    if (index == state.lastTile) state.counter = 0;
    const int n = std::min(state.counter, count - 1);

    // On copies, copied back at the end.
    StatusTile tiles[kMaxLayoutTiles];
    std::memcpy(tiles, layout.tiles, sizeof tiles);
    HWND order[kMaxLayoutTiles];
    std::memcpy(order, windows, sizeof order);
    if (index > n) {
        // Moves one element down: index 3 to n = 0 turns 0,1,2,3 into 3,0,1,2.
        std::rotate(tiles + n, tiles + index, tiles + index + 1);
        std::rotate(order + n, order + index, order + index + 1);
    } else if (index < n) {
        std::rotate(tiles + index, tiles + index + 1, tiles + n + 1);
        std::rotate(order + index, order + index + 1, order + n + 1);
    }
    // Tiles outside this range have not moved and keep their numbers.
    for (int i = std::min(index, n); i <= std::max(index, n); ++i) tiles[i].number = std::int16_t(i);
    std::memcpy(layout.tiles, tiles, sizeof tiles);
    std::memcpy(windows, order, sizeof order);

    state.lastTile = n;
    state.counter = n < count - 1 ? n + 1 : n;
}
