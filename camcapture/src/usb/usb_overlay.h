// The overlay that shows the USB camera's YUY2 frames without converting
// them. The back-end talks to whichever renderer is installed; without one
// (or when it fails to start) frames are drawn with DrawDib or GDI.
#pragma once

#include "win/bitmap_types.h"
#include "win/types.h"

namespace camcapture::usb {

// The colour the video window is filled with where the overlay shows.
inline constexpr COLORREF kOverlayColourKey = RGB(1, 2, 3);

class OverlayRenderer {
  public:
    virtual ~OverlayRenderer() = default;
    // Starts showing frames of `header`'s format at `screen_rect`.
    virtual bool Init(HWND video_window, const BITMAPINFOHEADER& header,
                      const RECT& screen_rect) = 0;
    virtual void ShowFrame(const BYTE* pixels) = 0;
    virtual void Move(const RECT& screen_rect) = 0;
    virtual void Release() = 0;
};

// The renderer used from the next frame format on (nullptr: none).
void SetOverlayRenderer(OverlayRenderer* renderer);
OverlayRenderer* CurrentOverlayRenderer();

} // namespace camcapture::usb
