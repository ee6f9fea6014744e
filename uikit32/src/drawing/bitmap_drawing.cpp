// Device-dependent bitmaps drawn plainly or with one colour transparent
// (the mask method: the destination shows where the bitmap has that
// colour).
#include "drawing.h"
#include "win/gdi.h"

namespace uikit32 {
namespace {

// A null or unreadable bitmap gives 0 by 0, which the drawing functions take as nothing to draw.
SIZE bitmap_size(HBITMAP bitmap, HDC memory) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return {0, 0};
    POINT p{bm.bmWidth, bm.bmHeight};
    DPtoLP(memory, &p, 1);
    return {p.x, p.y};
}

// On a palette device every DC of the composition uses the default palette,
// so that the transparent colour means the same entry in each.
void use_default_palette(HDC dc) {
    if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return;
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    RealizePalette(dc);
}

// A memory DC with a bitmap selected, released with it.
class WorkDC {
  public:
    WorkDC(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)), bitmap_(bitmap) {
        old_ = SelectObject(dc_, bitmap_);
        use_default_palette(dc_);
    }
    ~WorkDC() {
        // The bitmap must leave the DC before its owner deletes it, because DeleteObject fails on
        // a bitmap that is still selected.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    WorkDC(const WorkDC&) = delete;
    WorkDC& operator=(const WorkDC&) = delete;
    HDC dc() const { return dc_; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Composes bitmap over `background` (a copy of the destination at the
// bitmap's size) in `work`, leaving the bitmap itself unchanged.
void compose(HDC dc, HDC source, SIZE size, COLORREF transparent, HDC work) {
    int w = size.cx, h = size.cy;
    HBITMAP save_bm = CreateCompatibleBitmap(dc, w, h);
    HBITMAP mask_bm = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP inverse_bm = CreateBitmap(w, h, 1, 1, nullptr);
    {
        // The inner block ends these DCs before the DeleteObject calls below, which need the three
        // bitmaps deselected.
        WorkDC save(dc, save_bm), mask(dc, mask_bm), inverse(dc, inverse_bm);
        BitBlt(save.dc(), 0, 0, w, h, source, 0, 0, SRCCOPY);
        COLORREF old_bk = SetBkColor(source, transparent);
        // Copying colour to monochrome turns pixels equal to the source's background colour into 1
        // and the rest into 0, so the mask is 1 exactly where the picture is transparent.
        BitBlt(mask.dc(), 0, 0, w, h, source, 0, 0, SRCCOPY);
        SetBkColor(source, old_bk);
        BitBlt(inverse.dc(), 0, 0, w, h, mask.dc(), 0, 0, NOTSRCCOPY);
        // Copying monochrome to colour paints 1 in the background colour and 0 in the text colour.
        // White and black make the AND keep the destination under transparent pixels and blacken
        // it under opaque ones.
        SetBkColor(work, RGB(255, 255, 255));
        SetTextColor(work, RGB(0, 0, 0));
        BitBlt(work, 0, 0, w, h, mask.dc(), 0, 0, SRCAND);
        SetBkColor(source, RGB(255, 255, 255));
        SetTextColor(source, RGB(0, 0, 0));
        // The opposite cut: the inverse mask blackens the picture's transparent pixels and keeps
        // the others.
        BitBlt(source, 0, 0, w, h, inverse.dc(), 0, 0, SRCAND);
        // In each pixel one side is now black, so OR joins them: a transparent one gives
        // background | 0, an opaque one 0 | picture.
        BitBlt(work, 0, 0, w, h, source, 0, 0, SRCPAINT);
        // The AND above wrote into the caller's own bitmap, which is selected in source; the saved
        // copy puts its pixels back.
        BitBlt(source, 0, 0, w, h, save.dc(), 0, 0, SRCCOPY);
        SetBkColor(source, old_bk);
    }
    DeleteObject(save_bm);
    DeleteObject(mask_bm);
    DeleteObject(inverse_bm);
}

} // namespace

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    SIZE size = bitmap_size(bitmap, memory);
    if (size.cx && size.cy) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}

void DrawTransparentBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
    HDC probe = CreateCompatibleDC(dc);
    SIZE size = bitmap_size(bitmap, probe);
    DeleteDC(probe);
    if (!size.cx || !size.cy) return;
    use_default_palette(dc);
    HBITMAP work_bm = CreateCompatibleBitmap(dc, size.cx, size.cy);
    {
        WorkDC source(dc, bitmap), work(dc, work_bm);
        // Composition starts from what the destination shows now and happens off screen, so dc
        // receives only the finished picture and none of the masking steps.
        BitBlt(work.dc(), 0, 0, size.cx, size.cy, dc, x, y, SRCCOPY);
        compose(dc, source.dc(), size, transparent, work.dc());
        BitBlt(dc, x, y, size.cx, size.cy, work.dc(), 0, 0, SRCCOPY);
    }
    DeleteObject(work_bm);
}

void DrawTransparentBitmapStretched(HDC dc, HBITMAP bitmap, const RECT* rect,
                                    COLORREF transparent) {
    if (!rect) return;
    HDC probe = CreateCompatibleDC(dc);
    SIZE size = bitmap_size(bitmap, probe);
    DeleteDC(probe);
    if (!size.cx || !size.cy) return;
    use_default_palette(dc);
    // COLORONCOLOR drops surplus rows and columns instead of combining them, so no mixed colours
    // appear. The caller's mode is put back at the end.
    int old_mode = SetStretchBltMode(dc, COLORONCOLOR);
    HBITMAP work_bm = CreateCompatibleBitmap(dc, size.cx, size.cy);
    {
        WorkDC source(dc, bitmap), work(dc, work_bm);
        BitBlt(work.dc(), 0, 0, size.cx, size.cy, dc, rect->left, rect->top, SRCCOPY);
        compose(dc, source.dc(), size, transparent, work.dc());
        StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   work.dc(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
    DeleteObject(work_bm);
    SetStretchBltMode(dc, old_mode);
}

void FillBtnFace(HDC dc, const RECT* rect) {
    // The system owns this brush, so it is not deleted here.
    if (rect) FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace uikit32
