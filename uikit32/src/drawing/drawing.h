// The graphics routines every surface of the library is painted with.
#pragma once

#include "win/types.h"

namespace uikit32 {

// Packed DIBs: the handles 0 and 0xFFFF mean none.
int DibWidth(HGLOBAL dib);
int DibHeight(HGLOBAL dib);
BOOL TileDib(HDC dc, HGLOBAL dib, const RECT* rect);
BOOL DrawPlacedDib(HDC dc, HGLOBAL dib, const RECT* rect, int stretchH, int stretchV,
                   int alignRight, int alignBottom);

// Where a placed picture goes in a rectangle at the DC's origin, and which
// part of it is drawn; empty when nothing is.
struct DibPlacement {
    bool empty = true;
    int src_x = 0, src_y = 0, src_w = 0, src_h = 0; // src_y from the bottom
    int x = 0, y = 0, w = 0, h = 0;
};
DibPlacement PlaceDib(int dib_w, int dib_h, int rect_w, int rect_h, int stretchH, int stretchV,
                      int alignRight, int alignBottom);

void FillGradientRect(HDC dc, const RECT* rect, COLORREF colour1, COLORREF colour2, BOOL vertical);
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y);
void DrawTransparentBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
void DrawTransparentBitmapStretched(HDC dc, HBITMAP bitmap, const RECT* rect, COLORREF transparent);
void FillBtnFace(HDC dc, const RECT* rect);
// A one-pixel solid line from (x0, y0) up to, not including, (x1, y1).
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);

// A transparent control asks its parent to paint its background into the
// control's DC; the corners of a rounded control are borrowed the same way.
void BorrowParentBackground(HWND window, HDC dc);
void ClipRoundedBorrowCorners(HWND window, HDC dc, int radius);

BOOL PaintDlgBackground(HWND dialog, HDC dc);

// WM_COMMAND to the control's parent, sent or posted.
LRESULT NotifyParent(HWND control, UINT code);
BOOL PostNotifyParent(HWND control, UINT code);

} // namespace uikit32
