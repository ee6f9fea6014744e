// The capture format of the Video for Windows capture window (or the
// camera library's image header): set, read and snapped to the sizes the
// frame memory knows.
#pragma once

#include "win/types.h"

namespace camcapture {

struct SnapSize {
    int width;
    int height;
};

// The frame-memory size of a capture size: the quarter, half and full
// sizes of 768 x 576, 640 x 480, 720 x 480 and 640 x 576 become the full
// size; any other size stays.
SnapSize snap_capture_size(int width, int height);

// Sets the capture format's size (no compression, image size of the padded
// rows); nothing when the driver gives no format.
void SetCaptureFormat(HWND window, int width, int height);

// The capture format's size; false (values unchanged) when there is none.
bool GetCaptureSize(HWND window, int& width, int& height);

// Snaps the capture size, sets the format again when it was below 640
// pixels wide, and takes the camera's frame format from the new size.
void NormalizeVideoFormat(HWND window);

}  // namespace camcapture
