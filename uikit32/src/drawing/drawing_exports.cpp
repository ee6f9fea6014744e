// Dotted lines: a checkerboard pattern brush, made on first use and kept
// until the library unloads.
#include "drawing.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"

namespace uikit32 {
namespace {

// Callers borrow this shared handle: they may select it into a DC but must not delete it, because
// UnregisterControlClasses does that once.
HBRUSH dotted_brush() {
    if (DottedLineBrush) return DottedLineBrush;
    WORD rows[16];
    // Neighbouring rows are shifted by one pixel, so a strip one pixel wide alternates in either
    // direction, across as well as down.
    for (int i = 0; i < 16; ++i) rows[i] = i % 2 ? 0x5555 : 0xAAAA;
    HBITMAP pattern = CreateBitmap(16, 16, 1, 1, rows);
    DottedLineBrush = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(pattern);
    return DottedLineBrush;
}

} // namespace
} // namespace uikit32

// With a monochrome pattern the 0 bits take the text colour and the 1 bits the background colour,
// so the dots come out in the given colour and the gaps white.
void WINAPI draw_dotHVLine(HDC dc, int x, int y, int length, COLORREF colour, BOOL vertical) {
    HBRUSH brush = uikit32::dotted_brush();
    UnrealizeObject(brush);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    SetBkMode(dc, TRANSPARENT);
    COLORREF old_text = SetTextColor(dc, colour);
    COLORREF old_bk = SetBkColor(dc, RGB(255, 255, 255));
    PatBlt(dc, x, y, vertical ? 1 : length, vertical ? length : 1, PATCOPY);
    // The brush must leave the DC here, since a brush still selected cannot be deleted at unload.
    SelectObject(dc, old_brush);
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_bk);
}

void WINAPI draw_dotHLine(HDC dc, int x, int y, int length, COLORREF colour) {
    draw_dotHVLine(dc, x, y, length, colour, FALSE);
}

void WINAPI draw_dotVLine(HDC dc, int x, int y, int length, COLORREF colour) {
    draw_dotHVLine(dc, x, y, length, colour, TRUE);
}

void WINAPI fill_rect_Hgradient(HDC dc, const RECT* rect, COLORREF c1, COLORREF c2) {
    uikit32::FillGradientRect(dc, rect, c1, c2, FALSE);
}

void WINAPI fill_rect_Vgradient(HDC dc, const RECT* rect, COLORREF c1, COLORREF c2) {
    uikit32::FillGradientRect(dc, rect, c1, c2, TRUE);
}

void WINAPI ZwDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
    uikit32::DrawBitmapAt(dc, bitmap, x, y);
}

void WINAPI ZwDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
    uikit32::DrawTransparentBitmapAt(dc, bitmap, x, y, transparent);
}

BOOL WINAPI ZwPatDIBBlt(HDC dc, HGLOBAL dib, const RECT* rect) {
    return uikit32::TileDib(dc, dib, rect);
}
