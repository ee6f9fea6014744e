/*
 * Paints the brush's footprint and takes new brush colours from an image pixel or the system
 * colour dialog. Colour, shape and the background behind the footprint sit in the state from
 * CurrentState, and the sprite code later uses that background as its transparent key. A pick
 * stores the colour and invalidates the panel's box, while the dialog only returns its choice and
 * leaves the state as it was.
 */
#include "brush_preview.h"

#include "dib_utils.h"
#include "retouch_state.h"
#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"

using retoucher::CurrentState;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr int kPreviewItem = 200;

// Four arms of a black cross around (cx, cy), the centre left as it is.
void draw_crosshair(HDC dc, int cx, int cy) {
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    // LineTo leaves out its end point, so the left arm covers cx - 8 to cx - 2 and the right one
    // cx + 2 to cx + 7.
    const int segments[4][4] = {{cx, cy - 8, cx, cy - 1},
                                {cx - 8, cy, cx - 1, cy},
                                {cx + 2, cy, cx + 8, cy},
                                {cx, cy + 2, cx, cy + 8}};
    for (const auto& s : segments) {
        MoveToEx(dc, s[0], s[1], nullptr);
        LineTo(dc, s[2], s[3]);
    }
    SelectObject(dc, previous);
}

} // namespace

void DrawBrushPreview(HDC dc, const RECT* r, int w, int h, BOOL outlineWhite) {
    auto* s = CurrentState();
    if (!s || !dc || !r) return;
    // The background must differ from the brush colour, or keying it out of the sprite would
    // remove the footprint too.
    s->spriteOutlineColour = s->brushColour == kWhite ? kLightGrey : kWhite;
    const bool white_on_white = outlineWhite && s->brushColour == kWhite;
    HBRUSH colour = CreateSolidBrush(s->brushColour);
    HBRUSH background = CreateSolidBrush(s->spriteOutlineColour);
    if (!colour || !background) {
        if (colour) DeleteObject(colour);
        if (background) DeleteObject(background);
        return;
    }
    const int saved = SaveDC(dc);
    // Zero origins and equal extents make one unit one pixel, whatever mapping the caller had set;
    // RestoreDC brings that back.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, w, h, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    FillRect(dc, r, white_on_white ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : background);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(white_on_white ? BLACK_PEN : NULL_PEN));
    HGDIOBJ old_brush = SelectObject(dc, colour);
    // A footprint 20 wide in a box from 0 to 50 starts at 15; one 60 wide starts at -5 and
    // overhangs both sides.
    const int cx = r->left + (r->right - r->left - w) / 2;
    const int cy = r->top + (r->bottom - r->top - h) / 2;
    const RECT footprint{cx, cy, cx + w, cy + h};
    if (w == 1 && h == 1) {
        draw_crosshair(dc, cx, cy);
    } else if (w < 3 || h < 3) {
        if (white_on_white) FillRect(dc, r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Rectangle with a null pen comes out one pixel short each way, which would halve a width
        // of 2, so thin footprints are filled directly.
        FillRect(dc, &footprint, colour);
    } else if (s->brushShape == 1) {
        Rectangle(dc, footprint.left, footprint.top, footprint.right, footprint.bottom);
    } else if (s->brushShape == 0) {
        Ellipse(dc, footprint.left, footprint.top, footprint.right, footprint.bottom);
    }
    // Both brushes must be out of the context before DeleteObject can free them.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(colour);
    DeleteObject(background);
    RestoreDC(dc, saved);
}

void InvalidateBrushPreview(HWND panel) {
    if (!panel) return;
    HWND preview = GetDlgItem(panel, kPreviewItem);
    if (!preview) return;
    RECT r;
    GetWindowRect(preview, &r);
    // The RECT goes in as two points, from screen to panel coordinates, since the panel itself is
    // invalidated.
    MapWindowPoints(HWND(), panel, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(panel, &r, FALSE);
}

void PickColour(int x, int y) {
    auto* s = CurrentState();
    if (!s || !s->frameWnd) return;
    s->pickerPreviousColour = s->brushColour;
    COLORREF colour = s->pickerPreviousColour;
    HGLOBAL image = retoucher::RunImage();
    // A failed read counts as no change, so nothing is repainted.
    if (!DibGetPixel(image, x, y, &colour)) colour = s->pickerPreviousColour;
    if (colour == s->brushColour) return;
    s->brushColour = colour;
    InvalidateBrushPreview(s->panelWnd);
}

COLORREF ChooseBrushColour(HWND panel) {
    auto* s = CurrentState();
    if (!s) return 0;
    COLORREF custom[16];
    for (COLORREF& c : custom) c = s->brushColour;
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = panel;
    cc.rgbResult = s->brushColour;
    // The dialog requires an array of 16 custom colours.
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    return ChooseColor(&cc) ? cc.rgbResult : s->brushColour;
}
