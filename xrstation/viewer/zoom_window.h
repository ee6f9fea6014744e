// The zoom window: a floating magnifier over the viewer's active pane, its
// preview enlarging the image region under itself 1 to 4 times, dragged by
// a handle window (class "Manche") hanging below it.
#pragma once

#include "win/types.h"

// The image region under a preview of `previewWidth` x `previewHeight`
// whose centre falls on image point (centreX, centreY), clipped to the
// image. The parts of the preview beyond the image are bands: light grey
// above, mid grey below, gradients left and right.
struct ZoomRegion {
    int factor = 1;
    int left = 0, top = 0;     // in the image, rows from the top
    int bottomRow = 0;         // the region's first row in storage order
    int width = 0, height = 0; // clipped region
    int destWidth = 0, destHeight = 0;
    int bandTop = 0, bandBottom = 0, bandLeft = 0, bandRight = 0; // image pixels
    int offsetX = 0, offsetY = 0; // where the enlarged region starts in the preview
};
ZoomRegion ComputeZoomRegion(int factor, int previewWidth, int previewHeight, int centreX,
                             int centreY, int imageWidth, int imageHeight);

// Opens (open != 0) or closes the zoom window over the viewer; 1.
int ToggleZoomWindow(HWND viewer, int open);
// Invalidates the preview without erasing, when the window is open.
void RefreshZoomPreview();
// The window is open and its local processing box (103) is checked: the
// pane then shows the unadjusted image.
int IsLocalProcessingOn();
// A new 8-bit image of the magnified region inside the image, without
// display adjustments; none when the window or the image is missing.
HGLOBAL MakeZoomDib();

INT_PTR ZoomWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT GripProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

namespace zoom_items {
inline constexpr int kClose = 2;
inline constexpr int kPreview = 101;
inline constexpr int kEqualise = 102;
inline constexpr int kLocalProcessing = 103;
inline constexpr int kLockAspect = 104;
inline constexpr int kPrint = 116;
inline constexpr int kFactorBar = 128;
inline constexpr int kHandleProperty = 1000;
} // namespace zoom_items
