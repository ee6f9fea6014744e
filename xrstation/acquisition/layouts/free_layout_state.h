// The free layout window's state that the record code and the tiles share:
// the modified flag, the renumbering and grid states, whether the current
// layout is a new template or a new patient layout, the tile area, the tile
// windows and the radiograph each tile shows. The window fills it.
#pragma once

#include "radio_info.h"
#include "status_layout_record.h"
#include "tile_rules.h"
#include "win/types.h"

inline constexpr int kTemplateListItem = 133;
inline constexpr int kPatientLayoutListItem = 136;

struct FreeLayoutWindowState {
    int modified = 0;
    int renumbering = 0;
    int grid = 0;
    int newTemplate = 0;
    int newPatientLayout = 0;
    HWND tileArea = nullptr;
    HWND tiles[kMaxLayoutTiles] = {};
    RadioInfo* tileRadios[kMaxLayoutTiles] = {}; // radiograph a patient tile shows
    HWND mouth = nullptr;                        // whose date field dates new layouts

    // Template design: tiles still to be placed by clicks, how many are
    // placed and the orientation the next one takes (1 landscape).
    int placing = 0;
    int placedCount = 0;
    int nextOrientation = 0;

    // The tiles' bookkeeping: the window, the tile area's client size when
    // the window was initialised with the base tile sides, and each tile's
    // top-left corner in those pixels.
    HWND layoutWindow = nullptr;
    int initialWidth = 0, initialHeight = 0;
    int baseBigSide = 0, baseSmallSide = 0;
    int normalX[kMaxLayoutTiles] = {};
    int normalY[kMaxLayoutTiles] = {};
    RenumberState renumber;

    // The tile being moved: cursor and window rectangle at button down, the
    // moving flag (1 down, -1 up) and the move so far.
    POINT downCursor{};
    RECT downRect{};
    int moving = 0;
    int dx = 0, dy = 0;
};

extern FreeLayoutWindowState FreeLayout;
