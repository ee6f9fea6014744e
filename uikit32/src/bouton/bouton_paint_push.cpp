// Push and default push buttons: background from the skin, text placed by
// the alignment bits, the bitmap beside or instead of it, and the frame.
#include <algorithm>

#include "aspects.h"
#include "bouton.h"
#include "bouton_paint_common.h"
#include "drawing.h"
#include "library_state.h"
#include "round_frame.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

// Passed both to the corner clipping and to the round frame, so that the two curves match.
constexpr int kRoundDiameter = 13;

// A disabled button gets its disabled bitmap or none at all; the normal one does not stand in, and
// the caption is then shown as text. Otherwise the order is pushed, hover, normal, each later one
// used when the earlier is missing or does not apply.
HBITMAP push_bitmap(HWND w) {
    if (!IsWindowEnabled(w)) return BoutonBitmap(w, kWordDisabledBitmap);
    HBITMAP pushed = BoutonBitmap(w, kWordPushedBitmap);
    if (PressedLook(w) && pushed) return pushed;
    if (BoutonState(w) & kStateInside) {
        if (HBITMAP hover = BoutonBitmap(w, kWordHoverBitmap)) return hover;
    }
    return BoutonBitmap(w, kWordNormalBitmap);
}

void paint_background(HWND w, HDC dc, const RECT& client) {
    if (!BackgroundsOn) {
        FillFace(dc, client);
        return;
    }
    if (GetAspectBoutonRounded(w)) ClipRoundedBorrowCorners(w, dc, kRoundDiameter);
    int type = GetAspectBoutonType(w);
    if (GetAspectBoutonTransparent(w)) {
        BorrowParentBackground(w, dc);
    } else if (type == 1 || type == 2) {
        FillGradientRect(dc, &client, GetAspectBoutonColor1(w), GetAspectBoutonColor2(w),
                         type == 1);
    } else if (type == 4 && GetAspectBoutonDib(w)) {
        TileDib(dc, GetAspectBoutonDib(w), &client);
    } else {
        // Also reached by type 4 without a DIB, so the background is filled in every case.
        FillFace(dc, client);
    }
}

UINT horizontal_flag(LONG style) {
    if (style & kStyleAlignLeft) return DT_LEFT;
    if (style & kStyleAlignCentre) return DT_CENTER;
    return DT_RIGHT;
}

// The text's own extent placed in the client area by the alignment bits.
RECT place_text(HWND w, HDC dc, const std::string& text) {
    RECT area = ClientRect(w);
    if (!BackgroundsOn) InflateRect(&area, -1, -1);
    LONG style = GetWindowLong(w, GWL_STYLE);
    RECT measure = area;
    // DT_CALCRECT draws nothing and only resizes the rectangle, wrapping at the area's width. It
    // measures with the font in the DC, so callers must select the font first.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure,
             DT_CALCRECT | DT_WORDBREAK | horizontal_flag(style));
    int tw = measure.right - measure.left, th = measure.bottom - measure.top;
    // With BackgroundsOn, a client area of 100 by 30 and a text of 40 by 16, centring gives 30,7
    // to 70,23, and right and bottom alignment gives 58,12 to 98,28.
    RECT r = area;
    if (style & kStyleAlignLeft) {
        r.left = area.left + 4;
        r.right = r.left + tw;
    } else if (style & kStyleAlignCentre) {
        r.left = area.left + (area.right - area.left - tw) / 2;
    } else {
        r.right = area.right - 2;
        r.left = r.right - tw;
    }
    if (style & kStyleAlignCentre) r.right = r.left + tw;
    if (style & kStyleAlignTop) {
        r.top = area.top + 4;
    } else if (style & kStyleAlignVCentre) {
        r.top = area.top + (area.bottom - area.top - th) / 2;
    } else {
        r.top = area.bottom - 2 - th;
    }
    r.bottom = r.top + th;
    return r;
}

// Puts the bitmap on the side the text leaves free. Left-aligned text has it on the right, 6
// pixels away, and top-aligned text has it below; text centred both ways shares its place with the
// bitmap.
POINT bitmap_place(HWND w, SIZE b, const RECT* text) {
    RECT c = ClientRect(w);
    LONG style = GetWindowLong(w, GWL_STYLE);
    POINT p{};
    if (text) {
        if (style & kStyleAlignLeft)
            p.x = std::min(text->right + 6, c.right - b.cx);
        else if (style & kStyleAlignCentre)
            p.x = (c.right - b.cx) / 2;
        else
            p.x = std::max<LONG>(text->left - b.cx, 4);
        if (style & kStyleAlignTop)
            p.y = std::min(text->bottom + 5, c.bottom - b.cy);
        else if (style & kStyleAlignVCentre)
            p.y = (c.bottom - b.cy) / 2;
        else
            p.y = std::max<LONG>(text->top - 2 - b.cy, 4);
        return p;
    }
    // Without text the alignment bits still describe where text would be, so left alignment sends
    // the bitmap to the right edge.
    if (style & kStyleAlignLeft)
        p.x = c.right - 3 - b.cx;
    else if (style & kStyleAlignCentre)
        p.x = (c.right - b.cx) / 2;
    else
        p.x = 1;
    if (style & kStyleAlignTop)
        p.y = c.bottom - 3 - b.cy;
    else if (style & kStyleAlignVCentre)
        p.y = (c.bottom - b.cy) / 2;
    else
        p.y = 1;
    return p;
}

void paint_text(HWND w, HDC dc, const std::string& text, RECT r, bool pressed) {
    if (pressed) OffsetRect(&r, 1, 1);
    UINT flags = horizontal_flag(GetWindowLong(w, GWL_STYLE)) | DT_WORDBREAK;
    bool enabled = IsWindowEnabled(w);
    // The shadow is drawn first, one pixel right and down, so that the text lies over it. With
    // BackgroundsOn off it is drawn whatever the shadow aspect says.
    if (!BackgroundsOn || GetAspectBoutonShadow(w)) {
        COLORREF shadow = !BackgroundsOn ? GetSysColor(COLOR_BTNHIGHLIGHT)
                          : enabled      ? ContrastColor(GetAspectBoutonTextColor(w))
                                         : GetSysColor(COLOR_BTNFACE);
        RECT s = r;
        OffsetRect(&s, 1, 1);
        DrawTextIn(dc, text, s, flags, shadow);
    }
    COLORREF colour = !enabled        ? GetSysColor(COLOR_BTNSHADOW)
                      : BackgroundsOn ? GetAspectBoutonTextColor(w)
                                      : RGB(0, 0, 0);
    DrawTextIn(dc, text, r, flags, colour);
}

void paint_frame(HWND w, HDC dc, const RECT& client, bool pressed) {
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) std::swap(light, dark);
    if (!BackgroundsOn) {
        Draw3DRect(dc, client, light, dark);
        RECT inner = client;
        InflateRect(&inner, -1, -1);
        // Here the lower right takes the face colour, so the pair of bevels shows a single shadow
        // line on that side.
        Draw3DRect(dc, inner, light, GetSysColor(COLOR_BTNFACE));
        return;
    }
    if (!GetAspectBoutonFrame(w) && BoutonWord(w, kWordHover) != 1) return;
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    // The round frame takes the dark colour first, Draw3DRect the light one.
    if (GetAspectBoutonRounded(w))
        DrawRoundFrame3D(dc, &inner, kRoundDiameter, dark, light);
    else
        Draw3DRect(dc, inner, light, dark);
}

} // namespace

// Repeats the choices of PaintPushButton for font, bitmap and text, so that the focus blink
// surrounds the text as painted. Change both together. An empty result means that no text is
// shown.
RECT PushTextRect(HWND w, HDC dc) {
    std::string text = BoutonFaceText(w);
    bool shows_text = (GetWindowLong(w, GWL_STYLE) & kStyleBitmapAndText) || !push_bitmap(w);
    if (!shows_text || text.empty()) return RECT{};
    // The caller's DC gets its font back on return.
    SavedDC saved(dc);
    if (HFONT font = BoutonPaintFont(w, false)) SelectObject(dc, font);
    return place_text(w, dc, text);
}

void PaintPushButton(HWND w, HDC dc) {
    SavedDC saved(dc);
    RECT client = ClientRect(w);
    bool pressed = PressedLook(w);
    HBITMAP bitmap = push_bitmap(w);
    paint_background(w, dc, client);
    // Selected before place_text, which measures with it.
    if (HFONT font = BoutonPaintFont(w, false)) SelectObject(dc, font);
    LONG style = GetWindowLong(w, GWL_STYLE);
    std::string text = BoutonFaceText(w);
    bool with_text = (style & kStyleBitmapAndText) || !bitmap;
    RECT text_rect{};
    if (with_text) text_rect = place_text(w, dc, text);
    if (bitmap) {
        POINT p = bitmap_place(w, BitmapSize(bitmap), with_text ? &text_rect : nullptr);
        // Moves with the pressed text, unless a pushed bitmap already shows the press.
        if (pressed && !BoutonBitmap(w, kWordPushedBitmap)) p.x += 1, p.y += 1;
        PlaceBitmap(dc, bitmap, p.x, p.y, style & kStyleTransparentBitmap);
    }
    // Painted after the bitmap, so that the text stays readable where they overlap; the frame
    // comes last, over both.
    if (with_text) paint_text(w, dc, text, text_rect, pressed);
    paint_frame(w, dc, client, pressed);
}

} // namespace uikit32
