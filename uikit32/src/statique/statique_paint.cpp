// STATIQUE painting: background, caption picture, lines, group frames with
// their caption set into an edge, relief panels and text.
#include <algorithm>
#include <string>

#include "aspects.h"
#include "bouton_paint_common.h"
#include "drawing.h"
#include "library_state.h"
#include "round_frame.h"
#include "statique.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

// The use of the three depends on who draws: paint_line and paint_group take first and second,
// paint_relief takes first and third.
struct Pens {
    COLORREF first, second, third;
};

// The group bit is tested first and wins over kind and relief. A line without relief bits gets the
// raised pair, light then dark. Text without relief gets the background colour three times.
Pens pens_for(HWND w, LONG style) {
    COLORREF light = StatColour(w, kStatLight), dark = StatColour(w, kStatDark),
             back = StatColour(w, kStatBackground);
    LONG relief = style & kStatReliefMask, kind = style & kStatKindMask;
    if (style & kStatGroup) return {dark, light, back};
    if (kind == kStatHLine || kind == kStatVLine)
        return relief == kStatSunken ? Pens{dark, light, light} : Pens{light, dark, dark};
    if (relief == kStatSunken) return {dark, back, light};
    if (relief == kStatRaised) return {light, back, dark};
    return {back, back, back};
}

// With skins on, a text word equal to the system window text colour counts as "not chosen" and
// gives way to the skin's colour. A program that sets exactly that colour gets the skin's too.
COLORREF text_colour(HWND w) {
    COLORREF c = StatColour(w, kStatText);
    if (BackgroundsOn && c == GetSysColor(COLOR_WINDOWTEXT)) return GetAspectFondTextColor(w);
    return c;
}

bool dialog_rounded(HWND w) {
    return BackgroundsOn && GetAspectFondRounded(w);
}

// A group frame leaves its inside unpainted, so what lies beneath stays visible; on_create adds
// WS_EX_TRANSPARENT for the same case. For the others, a background word equal to COLOR_BTNFACE
// means "not chosen" when skins are on, and the parent's background is used.
void paint_background(HWND w, HDC dc, LONG style, const RECT& client) {
    if (style & kStatGroup) return;
    COLORREF back = StatColour(w, kStatBackground);
    if (BackgroundsOn && back == GetSysColor(COLOR_BTNFACE))
        BorrowParentBackground(w, dc);
    else
        FillSolid(dc, client, back);
}

// Places the picture and narrows the text area beside it; false when the
// control has none.
bool paint_picture(HWND w, HDC dc, LONG style, RECT* text) {
    HBITMAP bitmap{static_cast<DWORD>(GetWindowLong(w, kStatBitmap))};
    HICON icon{static_cast<DWORD>(GetWindowLong(w, kStatIcon))};
    // GetObjectType gives 0 for a handle that is no longer a GDI object. Such a bitmap counts as
    // none, and the icon, if there is one, is used instead.
    if (bitmap && !GetObjectType(bitmap)) bitmap = nullptr;
    if (!bitmap && !icon) return false;
    SIZE size = bitmap ? BitmapSize(bitmap)
                       : SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    RECT client = ClientRect(w), f = client;
    InflateRect(&f, -2, -2);
    LONG h = style & kStatHAlignMask, v = style & kStatVAlignMask;
    // The picture goes to the side opposite the text. In a client 100 wide the inset area runs
    // from 2 to 98: beside left-aligned text a picture 32 wide starts at 66, beside right-aligned
    // text at 2.
    int x = h == kStatCentred ? f.left + (f.right - f.left - size.cx) / 2
            : h == kStatRight ? f.left
                              : f.right - size.cx;
    int y = v == kStatVCentred ? f.top + (f.bottom - f.top - size.cy) / 2
            : v == kStatBottom ? f.top
                               : f.bottom - size.cy;
    // The text area ends where the picture begins. With the numbers above, left-aligned text gets
    // right = 66 and right-aligned text gets left = 34. When both directions are centred nothing
    // is narrowed, and the text, drawn later, lies over the picture.
    if (h == kStatRight) text->left = x + size.cx;
    if (h == 0) text->right = x;
    if (h == kStatCentred && v == kStatBottom) text->top = y + size.cy;
    if (h == kStatCentred && v == 0) text->bottom = y;
    if (icon && !bitmap) {
        DrawIcon(dc, x, y, icon);
        return true;
    }
    // Stretching fills the whole client area and ignores x and y, but the text area above was
    // still narrowed by the bitmap's unstretched size.
    bool transparent = style & kStatTransparentBitmap, stretched = style & kStatStretched;
    if (transparent && stretched) {
        DrawTransparentBitmapStretched(dc, bitmap, &client, TopLeftColour(bitmap));
    } else if (transparent) {
        DrawTransparentBitmapAt(dc, bitmap, x, y, TopLeftColour(bitmap));
    } else if (stretched) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        int mode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, size.cx, size.cy, SRCCOPY);
        // Mode and bitmap are put back before the memory DC goes: the caller's DC keeps its
        // settings, and a bitmap still selected into a DC could not be deleted later.
        SetStretchBltMode(dc, mode);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        DrawBitmapAt(dc, bitmap, x, y);
    }
    return true;
}

// Two lines side by side, one pixel each, which fill the two-pixel thickness that on_create gives
// the control.
void paint_line(HDC dc, const RECT& c, LONG kind, const Pens& p) {
    if (kind == kStatVLine) {
        DrawLine(dc, c.left, c.top, c.left, c.bottom, p.first);
        DrawLine(dc, c.left + 1, c.top, c.left + 1, c.bottom, p.second);
    } else {
        DrawLine(dc, c.left, c.top, c.right, c.top, p.first);
        DrawLine(dc, c.left, c.top + 1, c.right, c.top + 1, p.second);
    }
}

// A horizontal run from x0 to x1 (both ends drawn, either order) with the
// gap [g0, g1] left open.
void edge_with_gap(HDC dc, int x0, int x1, int y, COLORREF colour, bool gap, int g0, int g1) {
    // Sorted because paint_group passes the bottom edge from right to left.
    int lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (!gap) {
        DrawLine(dc, lo, y, hi + 1, y, colour);
        return;
    }
    // With ends 0 and 99 and a gap from 6 to 56, the pieces run from 0 to 6 and from 56 to 100. A
    // gap that reaches past one end drops the piece on that side.
    if (g0 > lo) DrawLine(dc, lo, y, std::min(g0, hi + 1), y, colour);
    if (g1 < hi) DrawLine(dc, std::max(g1, lo), y, hi + 1, y, colour);
}

// Where and how draw_text is to set the caption after the frame is drawn.
struct GroupCaption {
    RECT rect;
    UINT flags;
};

// Measures the caption with the font currently in the DC, so PaintStatique must select the font
// first; otherwise the gap would not fit the text.
GroupCaption paint_group(HWND w, HDC dc, LONG style, const Pens& p, const std::string& text) {
    RECT f = ClientRect(w);
    bool rounded = dialog_rounded(w);
    int c = rounded ? 8 : 0, k = rounded ? 3 : 0;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The edge that carries the caption moves inwards by half a line, so that it meets the text at
    // mid-height. A line height of 13 gives 6: the top edge lies at 6 and the caption occupies 0
    // to 12.
    int half = (tm.tmHeight + tm.tmExternalLeading) / 2;
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    int tw = extent.cx;
    LONG h = style & kStatHAlignMask, v = style & kStatVAlignMask;
    RECT client = f;
    bool top_gap = v == 0 && !text.empty(), bottom_gap = v == kStatBottom && !text.empty();
    if (v == 0) f.top += half;
    if (v == kStatBottom) f.bottom -= half;
    int g0, g1;
    // The gap leaves a little air around the text. For a caption 40 wide on the left the gap runs
    // from 6 to 56 while the text, set in by 10 below, covers 10 to 50.
    if (h == 0) {
        g0 = f.left + 6, g1 = f.left + tw + 16;
    } else if (h == kStatRight) {
        g0 = f.right - tw - 16, g1 = f.right - c - 6;
    } else {
        g0 = (f.right - tw - f.left - 10) / 2, g1 = (tw - f.left + f.right + 10) / 2;
    }
    LONG l = f.left, t = f.top, r = f.right, b = f.bottom;
    // Two frames, one inside the other by a pixel and with the pens swapped, give the look of a
    // groove. The gap must be left in both, or a line would cross the caption.
    DrawLine(dc, l, b - c, l, t + c - 2, p.first);
    edge_with_gap(dc, l + c, r - c + k - (top_gap ? 1 : 2), t, p.first, top_gap, g0, g1);
    DrawLine(dc, r - 1, t + c, r - 1, b - c + k, p.second);
    edge_with_gap(dc, r - c - 1, l + c - k, b - 1, p.second, bottom_gap, g0, g1);
    DrawLine(dc, l + 1, t + c + 1, l + 1, b - c - 1, p.second);
    edge_with_gap(dc, l + c + 1, r - c, t + 1, p.second, top_gap, g0, g1);
    DrawLine(dc, r - 2, t + c + 1, r - 2, b - c, p.first);
    edge_with_gap(dc, l + c + 1, r - c, b - 2, p.first, bottom_gap, g0, g1);
    // The straight edges stopped 8 pixels short of the corners; these arcs fill that space, again
    // once for each frame.
    if (rounded) {
        DrawRoundCorners3D(dc, &f, 8, p.second, p.first);
        RECT inner = f;
        InflateRect(&inner, -1, -1);
        DrawRoundCorners3D(dc, &inner, 8, p.first, p.second);
    }
    // Starts from the client area as it was before the edge moved, since the caption reaches half
    // a line outside the frame.
    GroupCaption caption{client, DT_SINGLELINE};
    if (h == 0)
        caption.rect.left += 10, caption.flags |= DT_LEFT;
    else if (h == kStatRight)
        caption.rect.right -= 10, caption.flags |= DT_RIGHT;
    else
        caption.flags |= DT_CENTER;
    if (v == 0)
        caption.rect.bottom = caption.rect.top + 2 * half, caption.flags |= DT_VCENTER;
    else if (v == kStatBottom)
        caption.rect.top = caption.rect.bottom - 2 * half, caption.flags |= DT_VCENTER;
    else
        caption.flags |= DT_VCENTER;
    // For a group the relief bits only move the caption inwards; its pens do not depend on them.
    if (style & kStatReliefMask) InflateRect(&caption.rect, -3, -2);
    return caption;
}

// Insets the text area after paint_picture has narrowed it, so both adjustments add up.
void paint_relief(HWND w, HDC dc, const Pens& p, RECT* text) {
    RECT c = ClientRect(w);
    if (dialog_rounded(w)) {
        RECT frame = c;
        DrawRoundFrame3D(dc, &frame, 12, p.third, p.first);
    } else {
        Draw3DRect(dc, c, p.first, p.third);
    }
    InflateRect(text, -3, -2);
}

// Windows' DrawText honours vertical centring and bottom placement only together with
// DT_SINGLELINE. Without a picture they therefore rule out wrapping; with one, DT_SINGLELINE is
// left off so that the text can wrap in its narrowed area.
UINT text_flags(LONG style, bool picture) {
    LONG h = style & kStatHAlignMask, v = style & kStatVAlignMask;
    UINT flags = h == kStatCentred ? DT_CENTER : h == kStatRight ? DT_RIGHT : DT_LEFT;
    if (v == kStatVCentred) flags |= DT_VCENTER | (picture ? 0 : DT_SINGLELINE);
    if (v == kStatBottom) flags |= DT_BOTTOM | (picture ? 0 : DT_SINGLELINE);
    return flags | DT_WORDBREAK | DT_EXPANDTABS;
}

void draw_text(HWND w, HDC dc, LONG style, const std::string& text, RECT r, UINT flags) {
    bool enabled = IsWindowEnabled(w);
    COLORREF colour = text_colour(w);
    // The shadow is drawn first, one pixel down and right, so that the text covers it. A white
    // shadow word is replaced by a colour that contrasts with the text. A disabled control has no
    // shadow and takes its text colour from the dark word.
    if ((style & kStatShadow) && enabled) {
        COLORREF shadow = StatColour(w, kStatTextShadow);
        if (shadow == RGB(255, 255, 255)) shadow = ContrastColor(colour);
        RECT s = r;
        OffsetRect(&s, 1, 1);
        DrawTextIn(dc, text, s, flags, shadow);
    }
    DrawTextIn(dc, text, r, flags, enabled ? colour : StatColour(w, kStatDark));
}

std::string shown_caption(HWND w) {
    char text[1024] = {};
    GetWindowText(w, text, sizeof text);
    std::string caption = text;
    return caption.starts_with("BB:") ? caption.substr(3) : caption;
}

// Dialogs lay a STATIQUE panel under the controls that follow it in their
// template: those controls lie below the panel in z-order and show above
// it, so the panel leaves their places alone.
void exclude_later_siblings(HWND w, HDC dc) {
    // The siblings of a window that is not a child are other top-level windows, which are none of
    // its concern.
    if (!(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) return;
    for (HWND s = GetWindow(w, GW_HWNDNEXT); s; s = GetWindow(s, GW_HWNDNEXT)) {
        if (!IsWindowVisible(s)) continue;
        RECT r{};
        GetWindowRect(s, &r);
        // Mapping from the null window turns screen coordinates into this control's own, which the
        // clip region needs.
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

} // namespace

// The clip comes first, because even the background would otherwise paint over the controls that
// follow. Then each step builds on the last: the picture narrows text_rect, relief insets it, and
// the text goes in at the end.
void PaintStatique(HWND w, HDC dc) {
    SavedDC saved(dc);
    exclude_later_siblings(w, dc);
    LONG style = GetWindowLong(w, GWL_STYLE);
    RECT client = ClientRect(w);
    paint_background(w, dc, style, client);
    RECT text_rect = client;
    bool picture = paint_picture(w, dc, style, &text_rect);
    Pens p = pens_for(w, style);
    LONG kind = style & kStatKindMask;
    bool group = style & kStatGroup;
    // Lines end here and never show a caption, though a background and a picture have been drawn
    // by now.
    if (!group && kind != kStatTextKind) {
        paint_line(dc, client, kind, p);
        return;
    }
    // The skin's font goes before the one set with WM_SETFONT. When there is neither, the DC keeps
    // the font it has.
    HFONT font = BackgroundsOn && GetAspectFondFont(w)
                     ? GetAspectFondFont(w)
                     : HFONT{static_cast<DWORD>(GetWindowLong(w, kStatFont))};
    if (font) SelectObject(dc, font);
    std::string text = shown_caption(w);
    if (group) {
        // The caption has its own rectangle in the edge, so the text_rect narrowed by a picture
        // plays no part for a group.
        GroupCaption caption = paint_group(w, dc, style, p, text);
        draw_text(w, dc, style, text, caption.rect, caption.flags);
        return;
    }
    if (style & kStatReliefMask) paint_relief(w, dc, p, &text_rect);
    draw_text(w, dc, style, text, text_rect, text_flags(style, picture));
}

} // namespace uikit32
