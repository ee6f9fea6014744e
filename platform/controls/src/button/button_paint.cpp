// Drawing buttons in the classic 3-D look: push buttons (default, pushed,
// push-like check boxes), check boxes, radio buttons, group boxes, images,
// and owner-drawn buttons through WM_DRAWITEM.
#include <algorithm>

#include "button_control.h"

namespace zw::controls {

namespace {

// Paints a button from its state bits and window style, without changing either. paint_button
// selects the font, then picks one painter by type: owner-draw, group box, mark with label, or
// push face. The painters share the label helpers: text_format turns styles into DrawText flags,
// text_block places multi-line text, and draw_label draws it. Painters that ask the parent for
// colours do so before they read the text colour from the device context, because the parent may
// set it there.
constexpr int kMarkSize = 13; // check box and radio button square
constexpr int kMarkGap = 4;   // between the mark and the text

UINT text_format(const ButtonState& s, UINT horizontal_default) {
    DWORD st = s.style();
    // BS_CENTER is BS_LEFT and BS_RIGHT combined, so masking with it yields four cases; with
    // neither bit set, the caller's default applies. BS_VCENTER combines BS_TOP and BS_BOTTOM in
    // the same way, with centring as the default.
    UINT h = st & BS_CENTER;
    UINT f = h == BS_LEFT     ? DT_LEFT
             : h == BS_RIGHT  ? DT_RIGHT
             : h == BS_CENTER ? DT_CENTER
                              : horizontal_default;
    UINT v = st & BS_VCENTER;
    f |= v == BS_TOP ? DT_TOP : v == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;
    f |= (st & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    return f;
}

// Multi-line text is placed as a block: DrawText centres single lines only.
RECT text_block(HDC dc, const std::string& text, RECT r, UINT format) {
    if (format & DT_SINGLELINE) return r;
    RECT calc{0, 0, width(r), 0};
    // DT_CALCRECT only measures: it draws nothing and sets the height the wrapped text needs at
    // this width.
    DrawText(dc, text.c_str(), -1, &calc, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    int h = height(calc);
    if (format & DT_VCENTER)
        r.top += std::max(0, (height(r) - h) / 2);
    else if (format & DT_BOTTOM)
        r.top = std::max(r.top, r.bottom - h);
    // Text 26 high, centred in a rectangle from 0 to 40, ends up from 7 to 33. Text taller than
    // the rectangle starts at its top and is cut at the bottom.
    r.bottom = std::min(r.bottom, r.top + h);
    return r;
}

void draw_label(ButtonState& s, HDC dc, const std::string& text, RECT r, UINT format,
                COLORREF color) {
    SetBkMode(dc, TRANSPARENT);
    // text_block has already positioned multi-line text, so its vertical flags are dropped;
    // single-line text keeps them and DrawText does the placing.
    UINT f = format & ~(DT_VCENTER | DT_BOTTOM);
    if (format & DT_SINGLELINE) f = format;
    RECT place = text_block(dc, text, r, format);
    if (s.style() & WS_DISABLED) {
        // Disabled text is embossed: a light copy one pixel down and right.
        RECT shade = place;
        // The light copy must be drawn first so that the grey text lies over it.
        OffsetRect(&shade, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawText(dc, text.c_str(), -1, &shade, f);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, color);
    }
    DrawText(dc, text.c_str(), -1, &place, f);
}

// Where the label's text lands (for the focus rectangle).
RECT label_extent(HDC dc, const std::string& text, RECT r, UINT format) {
    RECT place = text_block(dc, text, r, format);
    RECT calc{0, 0, width(place), 0};
    DrawText(dc, text.c_str(), -1, &calc, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    // Clamped so that the focus rectangle does not outgrow the label area when the text is too
    // long.
    int w = std::min(width(calc), width(place)), h = std::min(height(calc), height(r));
    int x = place.left, y = place.top;
    // Text 40 wide in a 100 wide area starts 30 in from the left.
    if (format & DT_CENTER) x += (width(place) - w) / 2;
    if (format & DT_RIGHT) x = place.right - w;
    // Multi-line text already has its vertical position from text_block; only single lines still
    // need moving.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = r.top + (height(r) - h) / 2;
        if (format & DT_BOTTOM) y = r.bottom - h;
    }
    return RECT{x, y, x + w, y + h};
}

// An image of BS_BITMAP / BS_ICON buttons, centred in r.
void draw_image(ButtonState& s, HDC dc, RECT r) {
    bool disabled = (s.style() & WS_DISABLED) != 0;
    if (s.image_type == IMAGE_ICON) {
        HICON icon(static_cast<std::uint32_t>(s.image));
        ICONINFO ii{};
        // Size assumed when the icon's bitmaps cannot be queried.
        int w = 32, h = 32;
        BITMAP bm{};
        if (GetIconInfo(icon, &ii)) {
            if (GetObject(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm)) {
                w = bm.bmWidth;
                // An icon without a colour bitmap stacks its two masks in one bitmap, so a mask 64
                // high means an icon 32 high.
                h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            // GetIconInfo creates these bitmaps for the caller, so each paint would leak them if
            // they were not deleted.
            if (ii.hbmColor) DeleteObject(ii.hbmColor);
            if (ii.hbmMask) DeleteObject(ii.hbmMask);
        }
        DrawState(dc, HBRUSH(), nullptr, static_cast<LPARAM>(icon.value), 0, r.left + (width(r) - w) / 2,
                  r.top + (height(r) - h) / 2, w, h, DST_ICON | (disabled ? DSS_DISABLED : 0));
    } else if (s.image_type == IMAGE_BITMAP) {
        HBITMAP bitmap(static_cast<std::uint32_t>(s.image));
        BITMAP bm{};
        if (!GetObject(bitmap, sizeof bm, &bm)) return;
        // An image larger than the area overhangs it evenly: 32 wide in 20 starts 6 pixels left of
        // the edge.
        DrawState(dc, HBRUSH(), nullptr, static_cast<LPARAM>(bitmap.value), 0,
                  r.left + (width(r) - bm.bmWidth) / 2, r.top + (height(r) - bm.bmHeight) / 2,
                  bm.bmWidth, bm.bmHeight, DST_BITMAP | (disabled ? DSS_DISABLED : 0));
    }
}

// Both the style bit and an image handle are required; otherwise the caller draws the window text.
bool shows_image(const ButtonState& s) {
    return (s.style() & (BS_BITMAP | BS_ICON)) && s.image;
}

void paint_push(ButtonState& s, HDC dc, RECT r) {
    DWORD st = s.style();
    UINT type = s.type();
    control_brush(s.hwnd, dc, WM_CTLCOLORBTN);
    // Check boxes and radio buttons with BS_PUSHLIKE come here too and stay lit while checked;
    // indeterminate counts as checked.
    bool pushlike = (st & BS_PUSHLIKE) && (is_check_type(type) || is_radio_type(type));
    bool pushed = (s.state & BST_PUSHED) != 0;
    bool checked = pushlike && (s.state & (BST_CHECKED | BST_INDETERMINATE));
    // The default button (and a focused push button) wears a black frame.
    bool framed = type == BS_DEFPUSHBUTTON;
    RECT face = r;
    if (framed) {
        // The frame takes the outermost pixel, so the face shrinks by one on each side and
        // everything after is measured from it.
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    if (pushed && !pushlike && framed) {
        // A pressed default button: a flat shadow frame inside the black one.
        FrameRect(dc, &face, GetSysColorBrush(COLOR_3DSHADOW));
        RECT inside = face;
        InflateRect(&inside, -1, -1);
        FillRect(dc, &inside, GetSysColorBrush(COLOR_3DFACE));
    } else {
        UINT dfcs = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (checked ? DFCS_CHECKED : 0) |
                    ((st & BS_FLAT) ? DFCS_FLAT : 0);
        RECT f = face;
        DrawFrameControl(dc, &f, DFC_BUTTON, dfcs);
        if (checked && !pushed) {
            // A checked push-like button shows a light face.
            RECT inside = face;
            // The inset of 2 keeps the edges just drawn by DrawFrameControl visible.
            InflateRect(&inside, -2, -2);
            FillRect(dc, &inside, GetSysColorBrush(COLOR_3DLIGHT));
        }
    }
    RECT content = face;
    InflateRect(&content, -3, -3);
    // Moves the label with the sunken face. The shift is one pixel even when the button is both
    // pushed and checked.
    if (pushed || checked) OffsetRect(&content, 1, 1);
    if (shows_image(s)) {
        draw_image(s, dc, content);
    } else {
        std::string text = window_text(s.hwnd);
        draw_label(s, dc, text, content, text_format(s, DT_CENTER), GetSysColor(COLOR_BTNTEXT));
    }
    if (s.state & BST_FOCUS) {
        // Measured from the face rather than the shifted content, so the focus rectangle stays
        // still while the button is pressed.
        RECT focus = face;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void paint_mark(ButtonState& s, HDC dc, RECT r) {
    DWORD st = s.style();
    UINT type = s.type();
    // Must come before GetTextColor, as the parent can choose the text colour while answering this
    // message.
    HBRUSH back = control_brush(s.hwnd, dc, WM_CTLCOLORSTATIC);
    COLORREF text_color = GetTextColor(dc);
    FillRect(dc, &r, back);
    bool left_text = (st & BS_LEFTTEXT) != 0;
    // In a client area 20 high, the 13 pixel mark starts 3 pixels down.
    int top = r.top + (height(r) - kMarkSize) / 2;
    UINT v = st & BS_VCENTER;
    if (v == BS_TOP) top = r.top;
    if (v == BS_BOTTOM) top = r.bottom - kMarkSize;
    RECT mark = left_text ? RECT{r.right - kMarkSize, top, r.right, top + kMarkSize}
                          : RECT{r.left, top, r.left + kMarkSize, top + kMarkSize};
    // The three-state glyph appears only for an indeterminate three-state box; the checked flag
    // added below applies to it as well.
    UINT dfcs = is_radio_type(type) ? DFCS_BUTTONRADIO
                : (type == BS_3STATE || type == BS_AUTO3STATE) && (s.state & BST_INDETERMINATE)
                    ? DFCS_BUTTON3STATE
                    : DFCS_BUTTONCHECK;
    if (s.state & (BST_CHECKED | BST_INDETERMINATE)) dfcs |= DFCS_CHECKED;
    if (s.state & BST_PUSHED) dfcs |= DFCS_PUSHED;
    if (st & WS_DISABLED) dfcs |= DFCS_INACTIVE;
    if (st & BS_FLAT) dfcs |= DFCS_FLAT;
    DrawFrameControl(dc, &mark, DFC_BUTTON, dfcs);
    // The label takes the rest of the width on the side away from the mark, less the gap.
    RECT label = left_text ? RECT{r.left, r.top, mark.left - kMarkGap, r.bottom}
                           : RECT{mark.right + kMarkGap, r.top, r.right, r.bottom};
    if (shows_image(s)) {
        draw_image(s, dc, label);
        // An image button returns here and so gets no focus rectangle.
        return;
    }
    std::string text = window_text(s.hwnd);
    UINT format = text_format(s, left_text ? DT_RIGHT : DT_LEFT);
    draw_label(s, dc, text, label, format, text_color);
    if ((s.state & BST_FOCUS) && !text.empty()) {
        RECT focus = label_extent(dc, text, label, format);
        // Grown by one pixel to clear the letters, then clipped to the client area, since text may
        // already touch its edge.
        InflateRect(&focus, 1, 1);
        IntersectRect(&focus, &focus, &r);
        DrawFocusRect(dc, &focus);
    }
}

void paint_group(ButtonState& s, HDC dc, RECT r) {
    HBRUSH back = control_brush(s.hwnd, dc, WM_CTLCOLORSTATIC);
    COLORREF text_color = GetTextColor(dc);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Starting half a text line down makes the top line run through the middle of the caption:
    // with 16 pixel text it lies 8 down.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    std::string text = window_text(s.hwnd);
    // Without a caption, the frame stays unbroken.
    if (text.empty()) return;
    RECT calc{0, 0, width(r), 0};
    DrawText(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    UINT h = s.style() & BS_CENTER;
    // Keeps 8 pixels free at each end. A caption 120 wide in a box 100 wide is cut to 84 and
    // starts at 8, whichever alignment is set.
    int w = std::min(width(calc), width(r) - 16);
    int x = h == BS_RIGHT ? r.right - 8 - w : h == BS_CENTER ? r.left + (width(r) - w) / 2 : r.left + 8;
    RECT place{x, r.top, x + w, r.top + tm.tmHeight};
    RECT cover{place.left - 2, place.top, place.right + 2, place.bottom};
    // Wipes the frame line behind the caption, with 2 pixels to spare on both sides. The rest of
    // the inside is not filled, so controls there are not painted over.
    FillRect(dc, &cover, back);
    draw_label(s, dc, text, place, DT_LEFT | DT_TOP | DT_SINGLELINE, text_color);
}

void paint_owner_draw(ButtonState& s, HDC dc, RECT r, UINT action) {
    HWND parent = parent_of(s.hwnd);
    // The parent does all the drawing, so without one nothing appears.
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(s.hwnd));
    dis.itemAction = action;
    if (s.state & BST_PUSHED) dis.itemState |= ODS_SELECTED;
    if (s.state & BST_FOCUS) dis.itemState |= ODS_FOCUS;
    if (s.style() & WS_DISABLED) dis.itemState |= ODS_DISABLED;
    dis.hwndItem = s.hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    // The structure lives on this stack frame; SendMessage returns only after the parent has
    // handled it, so the pointer stays valid for the handler but not beyond.
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

} // namespace

void paint_button(ButtonState& s, HDC dc, UINT action) {
    RECT r = client_rect(s.hwnd);
    // Selected before any painter runs, because their text measurements depend on the current
    // font.
    Selected font(dc, font_or_system(s.font));
    UINT type = s.type();
    // Push-like check boxes and radio buttons skip the mark and fall through to paint_push, as
    // does every type not matched below.
    bool pushlike = (s.style() & BS_PUSHLIKE) && (is_check_type(type) || is_radio_type(type));
    if (type == BS_OWNERDRAW)
        paint_owner_draw(s, dc, r, action);
    else if (type == BS_GROUPBOX)
        paint_group(s, dc, r);
    else if ((is_check_type(type) || is_radio_type(type)) && !pushlike)
        paint_mark(s, dc, r);
    else
        paint_push(s, dc, r);
}

} // namespace zw::controls
