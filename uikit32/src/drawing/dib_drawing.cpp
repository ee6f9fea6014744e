// Packed DIBs drawn tiled or placed, straight to the device.
#include <algorithm>

#include "drawing.h"
#include "global_lock.h"
#include "packed_dib.h"
#include "win/gdi.h"

namespace uikit32 {
namespace {

// The handle value 0xFFFF stands for no picture just as null does.
bool no_dib(HGLOBAL dib) {
    return !dib || dib.value == 0xFFFF;
}

// A locked DIB whose layout lies inside its block, or null.
class DibView {
  public:
    explicit DibView(HGLOBAL dib) : lock_(no_dib(dib) ? HGLOBAL{} : dib) {
        if (!lock_) return;
        auto* h = lock_.get();
        // At 8 bits a count of 0 means 256 colours. The count is written into the caller's block,
        // not a copy, so later users of the same block see it too.
        if (h->biBitCount == 8 && h->biClrUsed == 0 && GlobalSize(dib) >= sizeof *h)
            h->biClrUsed = 256;
        ok_ = packed_dib::is_valid(*h, GlobalSize(dib));
    }
    explicit operator bool() const { return ok_; }
    BITMAPINFOHEADER* header() const { return lock_.get(); }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(lock_.get()); }
    const void* bits() const { return packed_dib::bits(lock_.get()); }
    int width() const { return lock_->biWidth; }
    int height() const { return static_cast<int>(packed_dib::abs_height(*lock_)); }

  private:
    Locked<BITMAPINFOHEADER> lock_;
    bool ok_ = false;
};

// Lets the painters return 0 early when nothing they draw could show.
bool clip_empty(HDC dc) {
    RECT box{};
    return GetClipBox(dc, &box) == NULLREGION || IsRectEmpty(&box);
}

} // namespace

int DibWidth(HGLOBAL dib) {
    Locked<BITMAPINFOHEADER> h(no_dib(dib) ? HGLOBAL{} : dib);
    return h ? h->biWidth : 0;
}

int DibHeight(HGLOBAL dib) {
    Locked<BITMAPINFOHEADER> h(no_dib(dib) ? HGLOBAL{} : dib);
    return h ? h->biHeight : 0;
}

BOOL TileDib(HDC dc, HGLOBAL dib, const RECT* rect) {
    DibView view(dib);
    if (!view || !rect || clip_empty(dc)) return 0;
    int rect_w = rect->right - rect->left, rect_h = rect->bottom - rect->top;
    int tile_w = std::min(rect_w, view.width());
    int tile_h = std::min(rect_h, view.height());
    // Besides refusing empty rectangles, this keeps the loop steps above zero, without which the
    // loops would not end.
    if (tile_w <= 0 || tile_h <= 0) return 0;
    int src_y = view.height() - tile_h; // the picture's top rows
    // Tiles at the right and bottom may overhang the rectangle: a 30-wide picture in a width of
    // 100 lands at 0, 30, 60 and 90, reaching 120. Cutting that off is left to the DC's clip
    // region.
    for (int y = rect->top; y < rect->bottom; y += tile_h)
        for (int x = rect->left; x < rect->right; x += tile_w)
            StretchDIBits(dc, x, y, tile_w, tile_h, 0, src_y, tile_w, tile_h, view.bits(),
                          view.info(), DIB_RGB_COLORS, SRCCOPY);
    return 1;
}

DibPlacement PlaceDib(int dib_w, int dib_h, int rect_w, int rect_h, int stretchH, int stretchV,
                      int alignRight, int alignBottom) {
    DibPlacement p;
    if (dib_w <= 0 || dib_h <= 0 || rect_w <= 0 || rect_h <= 0) return p;
    p.src_w = std::min(dib_w, rect_w);
    p.src_h = std::min(dib_h, rect_h);
    // Source rows count from the bottom, so a picture 80 high in a height of 50 starts at row 30
    // and keeps its top part.
    p.src_y = dib_h - p.src_h;
    p.w = p.src_w;
    p.h = p.src_h;
    if (stretchH) {
        p.w = rect_w;
        // Stretching one way keeps the proportions: 50 by 20 in a width of 200 becomes 200 by 80.
        // With both flags the rectangle is filled whatever the proportions.
        if (!stretchV) p.h = p.src_h * rect_w / p.src_w;
    }
    if (stretchV) {
        p.h = rect_h;
        if (!stretchH) p.w = p.src_w * rect_h / p.src_h;
    }
    // Goes negative when the scaled picture is wider than the rectangle, and then its left part is
    // what falls outside.
    p.x = alignRight ? rect_w - p.w : 0;
    p.y = alignBottom ? rect_h - p.h : 0;
    p.empty = p.w <= 0 || p.h <= 0;
    return p;
}

BOOL DrawPlacedDib(HDC dc, HGLOBAL dib, const RECT* rect, int stretchH, int stretchV,
                   int alignRight, int alignBottom) {
    DibView view(dib);
    if (!view || !rect || clip_empty(dc)) return 0;
    // The same calculation PaintDlgBackground makes for its margins, so both must pass the same
    // flags or gradient and picture would not meet.
    auto p = PlaceDib(view.width(), view.height(), rect->right - rect->left,
                      rect->bottom - rect->top, stretchH, stretchV, alignRight, alignBottom);
    if (p.empty) return 0;
    StretchDIBits(dc, p.x, p.y, p.w, p.h, p.src_x, p.src_y, p.src_w, p.src_h, view.bits(),
                  view.info(), DIB_RGB_COLORS, SRCCOPY);
    return 1;
}

} // namespace uikit32
