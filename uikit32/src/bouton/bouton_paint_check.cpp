// Check boxes and radio buttons: the box with its gradient, frame and mark
// (or the state's bitmap), the text panel beside it; and the push-like form
// that shows the state's bitmap as a toggle button.
#include <algorithm>

#include "aspects.h"
#include "bouton.h"
#include "bouton_paint_common.h"
#include "drawing.h"
#include "library_state.h"
#include "round_frame.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Geometry in client coordinates, worked out once per paint so that the panel, fill, frame and
// mark agree on where the box ends and the text begins.
struct CheckLayout {
    RECT box{};
    RECT text{};
    bool rounded = false;
};

CheckLayout check_layout(HWND w) {
    CheckLayout l;
    RECT c = ClientRect(w);
    // At least 20 pixels, but never taller than the client area. With a scroll arrow of 17 and a
    // height of 24 the side is 20 and the top 2; with a height of 14 the side is 14 and the top 0.
    int side = std::max(GetSystemMetrics(SM_CXHSCROLL), 20);
    side = std::min(side, static_cast<int>(c.bottom - c.top));
    int top = c.top + (c.bottom - c.top - side) / 2;
    bool right = GetWindowLong(w, GWL_STYLE) & kStyleTextLeft;
    l.box = right ? RECT{c.right - side, top, c.right, top + side}
                  : RECT{c.left, top, c.left + side, top + side};
    l.text = right ? RECT{c.left, c.top, c.right - side, c.bottom}
                   : RECT{c.left + side, c.top, c.right, c.bottom};
    // Below 16 pixels in either direction the box stays square, whatever the aspect says.
    l.rounded = BackgroundsOn && GetAspectBoutonRounded(w) && c.right - c.left >= 16 &&
                c.bottom - c.top >= 16;
    return l;
}

// Left and top are tested first, then centre; a style with none of these bits ends up right and
// bottom. DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so a long caption is not
// wrapped.
UINT single_line_flags(LONG style) {
    UINT h = (style & kStyleAlignLeft)     ? DT_LEFT
             : (style & kStyleAlignCentre) ? DT_CENTER
                                           : DT_RIGHT;
    UINT v = (style & kStyleAlignTop)       ? DT_TOP
             : (style & kStyleAlignVCentre) ? DT_VCENTER
                                            : DT_BOTTOM;
    return h | v | DT_SINGLELINE;
}

COLORREF dark_colour(HWND w) {
    return BackgroundsOn && IsWindowEnabled(w) ? kBlack : GetSysColor(COLOR_BTNSHADOW);
}

// A flat button with BackgroundsOn has no panel, only the parent's background. Every other case
// gets a face-coloured panel with a bevel and an extra dark line inside its right and bottom
// edges.
void paint_text_panel(HWND w, HDC dc, const CheckLayout& l, bool pressed) {
    LONG style = GetWindowLong(w, GWL_STYLE);
    bool flat = style & kStyleFlat;
    if (flat && BackgroundsOn) {
        BorrowParentBackground(w, dc);
    } else {
        FillSolid(dc, l.text, GetSysColor(COLOR_BTNFACE));
        if (IsWindowEnabled(w))
            FrameRect(dc, &l.text, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        COLORREF light = kWhite, dark = dark_colour(w);
        // Swapping the two colours makes the bevel look sunken; the text moves by one pixel
        // further down to match.
        if (pressed) std::swap(light, dark);
        RECT panel{l.text.left + 1, l.text.top + 1, l.text.right - 1, l.text.bottom - 1};
        Draw3DRect(dc, panel, light, dark);
        DrawLine(dc, l.text.left + 1, l.text.bottom - 3, l.text.right - 2, l.text.bottom - 3, dark);
        DrawLine(dc, l.text.right - 3, l.text.top + 1, l.text.right - 3, l.text.bottom - 2, dark);
    }
    RECT r = l.text;
    InflateRect(&r, -3, -3);
    if (pressed) OffsetRect(&r, 1, 1);
    // The font is not put back here: the SavedDC in PaintCheckButton restores it.
    if (HFONT font = BoutonPaintFont(w, true)) SelectObject(dc, font);
    std::string text = BoutonFaceText(w);
    UINT flags = single_line_flags(style);
    COLORREF colour = BackgroundsOn ? GetAspectFondTextColor(w) : GetSysColor(COLOR_BTNTEXT);
    // With BackgroundsOn a flat button has no bevel to invert, so a shadow helps to show the
    // press. It is drawn first, one pixel right and down, so that the text covers it.
    if (pressed && flat) {
        RECT s = r;
        OffsetRect(&s, 1, 1);
        DrawTextIn(dc, text, s, flags, BackgroundsOn ? ContrastColor(colour) : kWhite);
    }
    DrawTextIn(dc, text, r, flags, colour);
}

void fill_box(HWND w, HDC dc, const CheckLayout& l, bool checked) {
    LONG style = GetWindowLong(w, GWL_STYLE);
    if (!BackgroundsOn) {
        if (ScreenBitsPerPixel() > 8 && SharedFaceBrush())
            FillRect(dc, &l.box, SharedFaceBrush());
        else
            FillSolid(dc, l.box, GetSysColor(COLOR_BTNFACE));
        return;
    }
    // Ends with this function, so the rounded clip set below no longer applies when frame_box
    // draws the outline.
    SavedDC saved(dc);
    if (l.rounded) {
        // A region leaves out its right and bottom edges, so 1 is added to keep the last column
        // and row of the box.
        HRGN round =
            CreateRoundRectRgn(l.box.left, l.box.top, l.box.right + 1, l.box.bottom + 1, 20, 20);
        ExtSelectClipRgn(dc, round, RGN_AND);
        // The DC keeps its own copy of the clip region, so the handle can be deleted at once.
        DeleteObject(round);
    }
    int type = GetAspectBoutonType(w);
    // Types other than 4 get the gradient, unless the transparent-bitmap style is set; then they
    // fall to the next branch and borrow the parent's background. Type 4 borrows it only when its
    // transparent aspect is on, and otherwise tiles its DIB.
    if (type != 4 && !(style & kStyleTransparentBitmap)) {
        if (ScreenBitsPerPixel() <= 8) {
            FillSolid(dc, l.box, GetSysColor(COLOR_BTNFACE));
            return;
        }
        bool enabled = IsWindowEnabled(w);
        COLORREF a = enabled ? RGB(0xFF, 0xFD, 0xF3) : RGB(0xEB, 0xE9, 0xDF);
        COLORREF b = enabled ? RGB(0xC3, 0xC1, 0xB7) : RGB(0xD7, 0xD5, 0xCB);
        // A checked square box runs its gradient the other way round to look pressed in; a rounded
        // box keeps its direction and shows the state in its inner frame.
        if (checked && !l.rounded) std::swap(a, b);
        FillGradientRect(dc, &l.box, a, b, FALSE);
    } else if (GetAspectBoutonTransparent(w) || type != 4) {
        BorrowParentBackground(w, dc);
    } else if (GetAspectBoutonDib(w)) {
        TileDib(dc, GetAspectBoutonDib(w), &l.box);
    }
}

// A rounded box has two rings, of which only the inner one changes with the check. A square box
// has one bevel, swapped when checked, and an additional line one pixel inside it when
// BackgroundsOn is off.
void frame_box(HWND w, HDC dc, const CheckLayout& l, bool checked) {
    bool enabled = IsWindowEnabled(w);
    if (l.rounded) {
        DrawRoundFrame3D(dc, &l.box, 16, enabled ? kWhite : RGB(0xF0, 0xF0, 0xF0),
                         enabled ? RGB(0x64, 0x64, 0x64) : RGB(0xB4, 0xB4, 0xB4));
        RECT inner = l.box;
        InflateRect(&inner, -1, -1);
        COLORREF tl, br;
        if (checked) {
            tl = enabled ? RGB(0x80, 0x80, 0x80) : RGB(0xB4, 0xB4, 0xB4);
            br = enabled ? RGB(0xC0, 0xC0, 0xC0) : RGB(0xB4, 0xB4, 0xB4);
        } else {
            tl = enabled ? kWhite : RGB(0xF0, 0xF0, 0xF0);
            br = enabled ? RGB(0x64, 0x64, 0x64) : RGB(0xB4, 0xB4, 0xB4);
        }
        // The pair goes in as br, tl: an unchecked enabled box has white then dark grey for the
        // outer ring and dark grey then white for the inner one, which gives a ridge.
        DrawRoundFrame3D(dc, &inner, 13, br, tl);
        return;
    }
    RECT edge = l.box;
    if (!BackgroundsOn) {
        RECT line = l.box;
        InflateRect(&line, -1, -1);
        HBRUSH b = CreateSolidBrush(enabled ? kBlack : RGB(0xC0, 0xC0, 0xC0));
        FrameRect(dc, &line, b);
        DeleteObject(b);
    }
    COLORREF light = kWhite, dark = dark_colour(w);
    if (checked) std::swap(light, dark);
    Draw3DRect(dc, edge, light, dark);
}

// The square box gets a cross, drawn in black one pixel lower and then in white on top; the
// rounded box gets a shaded tick. The size is held to at least 12 pixels each way, so in a very
// small box the mark may reach past the inset.
void draw_mark(HWND w, HDC dc, const CheckLayout& l) {
    RECT m = l.box;
    InflateRect(&m, -2, -3);
    int wd = std::max(static_cast<int>(m.right - m.left), 12);
    int ht = std::max(static_cast<int>(m.bottom - m.top), 12);
    bool enabled = IsWindowEnabled(w);
    if (!l.rounded) {
        DrawLine(dc, m.left, m.top + 1, m.left + wd, m.top + ht + 1, kBlack);
        DrawLine(dc, m.left + wd - 1, m.top + 1, m.left - 1, m.top + ht + 1, kBlack);
        DrawLine(dc, m.left, m.top, m.left + wd, m.top + ht, kWhite);
        DrawLine(dc, m.left + wd - 1, m.top, m.left - 1, m.top + ht, kWhite);
        return;
    }
    COLORREF dark = enabled ? kBlack : GetSysColor(COLOR_BTNSHADOW);
    COLORREF mid = enabled ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNFACE);
    const COLORREF pens[6] = {dark, mid, mid, GetSysColor(COLOR_BTNFACE), kWhite, kWhite};
    // Six ticks, each one pixel below the last, shade from dark to white. For a box from 0,0 to
    // 20,20 the mark area is 2,3 to 18,17, so the first tick runs 4,7 to 8,11 to 16,3 and the last
    // lies 5 pixels lower.
    for (int i = 0; i < 6; ++i) {
        HPEN pen = CreatePen(PS_SOLID, 1, pens[i]);
        HGDIOBJ old = SelectObject(dc, pen);
        POINT pts[3] = {{m.left + 2, m.top + ht / 3 + i},
                        {m.left + wd / 4 + 2, m.bottom - ht / 4 - 3 + i},
                        {m.left + wd - 2, m.top + i}};
        Polyline(dc, pts, 3);
        // A pen must be out of the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

} // namespace

void PaintCheckButton(HWND w, HDC dc) {
    SavedDC saved(dc);
    CheckLayout l = check_layout(w);
    bool pressed = PressedLook(w);
    bool checked = BoutonState(w) & kStateChecked;
    paint_text_panel(w, dc, l, pressed);
    // A bitmap for the current state replaces the box, its frame and the mark. The choice is made
    // per state, so a button with only a pushed bitmap still draws the plain box while unchecked.
    HBITMAP state_bitmap = BoutonBitmap(w, checked ? kWordPushedBitmap : kWordNormalBitmap);
    if (state_bitmap) {
        SIZE b = BitmapSize(state_bitmap);
        RECT c = ClientRect(w);
        int x = l.box.left + (l.box.right - l.box.left - b.cx) / 2;
        int y = l.box.top + (c.bottom - l.box.top - b.cy) / 2;
        PlaceBitmap(dc, state_bitmap, x, y, true);
        return;
    }
    fill_box(w, dc, l, checked);
    frame_box(w, dc, l, checked);
    if (checked) draw_mark(w, dc, l);
}

// Draws the state's bitmap as a toggle: a checked button keeps the pressed look after the mouse is
// released. The caption text is not drawn in this form.
void PaintPushLike(HWND w, HDC dc) {
    SavedDC saved(dc);
    RECT client = ClientRect(w);
    LONG style = GetWindowLong(w, GWL_STYLE);
    bool checked = BoutonState(w) & kStateChecked;
    bool pressed = PressedLook(w) || checked;
    bool enabled = IsWindowEnabled(w);
    HBITMAP pushed = BoutonBitmap(w, kWordPushedBitmap);
    HBITMAP hover = BoutonBitmap(w, kWordHoverBitmap);
    HBITMAP bitmap{};
    bool hover_shown = false;
    if (enabled) {
        if (checked)
            bitmap = pushed;
        else if ((BoutonState(w) & kStateInside) && hover)
            bitmap = hover, hover_shown = true;
        // The normal bitmap stands in for a missing pushed one, and below for a missing disabled
        // one.
        if (!bitmap) bitmap = BoutonBitmap(w, kWordNormalBitmap);
    } else {
        bitmap = BoutonBitmap(w, kWordDisabledBitmap);
        if (!bitmap) bitmap = BoutonBitmap(w, kWordNormalBitmap);
    }
    bool transparent = style & kStyleTransparentBitmap;
    if (BackgroundsOn) {
        if (GetAspectBoutonRounded(w)) ClipRoundedBorrowCorners(w, dc, 13);
        int type = GetAspectBoutonType(w);
        if (GetAspectBoutonTransparent(w) || transparent)
            BorrowParentBackground(w, dc);
        else if (type == 1 || type == 2)
            FillGradientRect(dc, &client, GetAspectBoutonColor1(w), GetAspectBoutonColor2(w),
                             type == 1);
        else if (SharedFaceBrush())
            FillRect(dc, &client, SharedFaceBrush());
        else
            FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    }
    if (bitmap) {
        SIZE b = BitmapSize(bitmap);
        int x = (client.right - b.cx) / 2, y = (client.bottom - b.cy) / 2;
        // Shifted only when no pushed bitmap exists to show the press itself, and only on a button
        // created with a border.
        if (pressed && !pushed && BoutonWord(w, kWordBorder)) x += 1, y += 1;
        PlaceBitmap(dc, bitmap, x, y, transparent);
    } else {
        FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) std::swap(light, dark);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    if (!BackgroundsOn) {
        Draw3DRect(dc, client, light, dark);
        Draw3DRect(dc, inner, light, dark);
        return;
    }
    bool frame_on = GetAspectBoutonFrame(w);
    bool wants = frame_on || BoutonWord(w, kWordHover) == 1 || checked;
    // The frame appears when the aspect asks for it, when the hover word is 1 or when the button
    // is checked. While the hover bitmap is shown, only the aspect counts, so a hovered button
    // without it has no frame.
    if (wants && (!hover_shown || frame_on)) {
        if (GetAspectBoutonRounded(w))
            DrawRoundFrame3D(dc, &inner, 13, dark, light);
        else
            Draw3DRect(dc, inner, light, dark);
    }
}

} // namespace uikit32
