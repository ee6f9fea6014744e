// Image sizes, the mappings between pane and image coordinates, and the
// pane's zoom rectangle and measurement segments.
#pragma once

#include <cstdint>

#include "win/types.h"

#pragma pack(push, 1)
// One measured segment of a record, in image pixels, with its length.
struct MeasureSegment {
    std::int32_t x1, y1, x2, y2;
    std::uint16_t length;
};
#pragma pack(pop)
static_assert(sizeof(MeasureSegment) == 18);

// Display modes of the viewer.
namespace display_mode {
inline constexpr int kSingle = 0;
inline constexpr int kComparison = 1;
inline constexpr int kBitewings = 2;
inline constexpr int kVideoComparison = 6;
} // namespace display_mode

// 1 while both comparison panes show panoramic records.
extern int PanoramicComparison;

int GetPaneImageSize(HWND pane, int* width, int* height);
void GetDefaultImageSize(int* width, int* height);
// True when the pane draws its image small, in the skin's frame: single
// mode and an image at most 260 pixels wide.
bool IsSmallImageInFrame(int imageWidth);

void ImageToWindowPoint(HWND pane, int imageWidth, int imageHeight, POINT* point);
void WindowToImagePoint(HWND pane, int imageWidth, int imageHeight, POINT* point);
void ImageToWindowRect(HWND pane, int imageWidth, int imageHeight, RECT* rect);
void WindowToImageRect(HWND pane, int imageWidth, int imageHeight, RECT* rect);
POINT ImageToScrolledWindowPoint(HWND pane, POINT point, HGLOBAL dib);
POINT ScrolledWindowToImagePoint(HWND pane, POINT point, HGLOBAL dib);
int GetScrollSpan(HWND window, int bar);
// The area the mouse tools work in: a small image's frame in single mode
// (`small` set), else the client rectangle; false without a client.
bool GetPaneToolBound(HWND pane, RECT* bound, bool* small);
// A gesture starts on the pane at `point`: both mouse points set, the mouse
// captured and tracked.
void BeginPaneGesture(HWND pane, POINT point);
// The point moved into the bound (at most its last row and column).
POINT ClampIntoBound(POINT point, const RECT& bound);

void StartZoomRect(HWND pane);
void StopZoomRect(HWND pane);
void FreeMeasurements(HWND pane);
void ClearMeasurementsIfMeasuring(HWND pane);
void TransformMeasurements(HWND pane, int halfTurnOrFlip, int quarterTurn);
void LoupeOff(HWND pane);
