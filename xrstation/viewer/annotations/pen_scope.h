#pragma once
// A pen made for one drawing, selected into the context for the object's
// life and deleted after the previous pen is back.
#include "win/gdi.h"

namespace annotation {

class PenScope {
  public:
    PenScope(HDC dc, int style, int width, COLORREF colour)
        : dc_(dc), pen_(CreatePen(style, width, colour)), old_(SelectObject(dc, pen_)) {}
    ~PenScope() {
        SelectObject(dc_, old_);
        DeleteObject(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

  private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_;
};

} // namespace annotation
