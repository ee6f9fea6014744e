// The three shapes of the tools palette and of the command bar: layouts of
// their controls kept as RCDATA records of the language library, and the
// sizing rules that snap either window to one of them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "win/types.h"

// One record of a shape resource: the first gives the client size in cx and
// cy; an id of 0 ends the list. Dialog units.
struct ShapeRecord {
    std::uint16_t id;
    std::int16_t x, y, cx, cy;
};
static_assert(sizeof(ShapeRecord) == 10);

// The records of a shape's bytes, the client-size record first, up to the
// end record or the last whole record the bytes hold.
std::vector<ShapeRecord> ReadShapeRecords(std::span<const std::uint8_t> bytes);

inline constexpr UINT kReapplyShapeMessage = 0x0400 + 1234;

// Narrow, middle and wide shape ids of a window.
struct ShapeSet {
    int narrow, middle, wide;
};
inline constexpr ShapeSet kCommandBarShapes{760, 761, 759};
inline constexpr ShapeSet kToolPaletteShapes{775, 773, 774};

// Window sizes of the three shapes, in pixels.
struct ShapeSizes {
    SIZE narrow, middle, wide;
};

// The rectangle of a WM_SIZING drag on `edge` snapped to the shape its new
// width (left or right edge) or height (top or bottom edge) selects; corners
// stay as they are. A negative left or top is moved to 0 in every case.
// Returns the shape chosen (0 narrow, 1 middle, 2 wide) or -1 for a corner.
int SnapSizingRect(RECT& rect, int edge, const ShapeSizes& sizes);

// 1 when the shape resource was found: the window size of the shape (client
// size plus twice the sizing frame each way).
int GetShapeRect(HWND window, int shape, int* width, int* height);
// 1 when the shape resource was found: every control placed as its record
// says; scroll bars re-created vertical or horizontal with range and position.
int ApplyShapeLayout(HWND window, int shape);

// Nonzero when the message was handled by the window's shape handling.
int ReshapeCommandBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int ReshapeToolPalette(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
