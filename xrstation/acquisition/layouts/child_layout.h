// Proportional dialog layout: a dialog records its children's rectangles
// once (window property 2555) and, on every size, moves them to the same
// proportions of its window; the aspect rule keeps the dialog's outline at
// a fixed width-to-height ratio while the user drags a border.
#pragma once

#include <cstdint>

#include "win/types.h"
#include "win/window.h"

inline constexpr UINT kChildLayoutProperty = 2555;

#pragma pack(push, 1)
struct ChildLayoutRect {
    std::int32_t left, top, right, bottom;
};
struct ChildLayoutEntry {
    std::uint32_t window;    // the child's handle value
    ChildLayoutRect recorded; // in the dialog's client coordinates
};
struct ChildLayoutHeader {
    std::uint16_t count;
    ChildLayoutRect recordedWindow; // screen coordinates when recorded
    ChildLayoutRect appliedWindow;  // screen coordinates at the last application
};
#pragma pack(pop)
static_assert(sizeof(ChildLayoutRect) == 16);
static_assert(sizeof(ChildLayoutEntry) == 20);
static_assert(sizeof(ChildLayoutHeader) == 34);

int RecordChildLayout(HWND dialog);
int ApplyChildLayout(HWND dialog);
void FreeChildLayout(HWND dialog);

// A child's recorded rectangle, read or rewritten by its callers (the free
// layout window moves its mode buttons so); 0 when the child has no entry.
int GetRecordedChildRect(HWND dialog, HWND child, RECT* rect);
int SetRecordedChildRect(HWND dialog, HWND child, const RECT& rect);
// The dialog's recorded window rectangle; 0 without a layout.
int GetRecordedWindowRect(HWND dialog, RECT* rect);

// Called with every WM_NCLBUTTONDOWN of a proportional dialog: sizing from
// the top or bottom edge or a corner (hit-test codes 12 to 17) is vertical.
void NoteSizingHitTest(int hitTest);

// The aspect rule on a proposed size (cx, cy) from the current (W, H) for a
// base B x C; nothing when B or C is 0.
void ApplyAspectRule(int baseWidth, int baseHeight, int width, int height, bool vertical,
                     int& cx, int& cy);

// With every WM_WINDOWPOSCHANGING: the free layout window keeps the aspect
// of its recorded window rectangle, the Status window that of 322 x 260
// dialog units of its own.
void KeepLayoutAspect(HWND dialog, WINDOWPOS* proposed);
void KeepStatusAspect(HWND dialog, WINDOWPOS* proposed);
