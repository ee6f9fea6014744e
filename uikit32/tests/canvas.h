// A memory DC on a 32-bit bitmap, for pixel checks of the drawing helpers.
#pragma once

#include "win/gdi.h"

namespace uikit32::test {

class Canvas {
  public:
    Canvas(int width, int height, COLORREF fill = RGB(1, 2, 3));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

} // namespace uikit32::test
