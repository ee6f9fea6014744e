/*
 * Wraps the GDI steps that the push, check and tab painters repeat: saving a DC, measuring and
 * placing bitmaps, filling areas, drawing text and edges. Pens and brushes created here are
 * deleted before the function returns. The text colour and background mode, however, stay set in
 * the DC, so the painters hold a SavedDC that undoes them.
 */
#include "bouton_paint_common.h"

#include "bouton.h"
#include "drawing.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {

SavedDC::SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
SavedDC::~SavedDC() {
    // Going back to the recorded level also drops any deeper save still open.
    RestoreDC(dc_, saved_);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// The bitmap must not be selected into another DC meanwhile, since GDI allows only one.
COLORREF TopLeftColour(HBITMAP bitmap) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF c = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteDC(memory);
    return c;
}

void PlaceBitmap(HDC dc, HBITMAP bitmap, int x, int y, bool transparent) {
    if (!bitmap) return;
    if (transparent)
        DrawTransparentBitmapAt(dc, bitmap, x, y, TopLeftColour(bitmap));
    else
        DrawBitmapAt(dc, bitmap, x, y);
}

// During tracking the look lasts only while the inside bit is set as well.
bool PressedLook(HWND w) {
    LONG s = BoutonState(w);
    return (s & kStatePushed) || ((s & kStateTracking) && (s & kStateInside));
}

RECT ClientRect(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillFace(HDC dc, const RECT& r) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    HBRUSH shared = SharedFaceBrush();
    if (face == RGB(192, 192, 192) && shared)
        FillRect(dc, &r, shared);
    else
        FillSolid(dc, r, face);
}

void DrawTextIn(HDC dc, const std::string& text, RECT r, UINT flags, COLORREF colour) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

void Draw3DRect(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
    HPEN light = CreatePen(PS_SOLID, 1, top_left);
    HPEN dark = CreatePen(PS_SOLID, 1, bottom_right);
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, dark);
    LineTo(dc, r.right - 1, r.bottom - 1);
    // LineTo leaves out its end point, so the line aims one pixel past the corner. For 0,0 to
    // 10,10 the dark colour owns 9,0 to 9,9 and back to 0,9, both shared corners included.
    LineTo(dc, r.left - 1, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

} // namespace uikit32
