/*
 * Draws a window's frame from the outside in: border, caption with icon, text and buttons, menu
 * bar background, client edges, scroll bars and grow box. The rectangles come from frame_layout,
 * where an empty one stands for a part the window lacks and is skipped or left unfilled.
 * paint_frame supplies a window DC with the client area clipped out, and draw_frame does the
 * drawing on it. The gradient flag is shared by all windows and changes only how the caption
 * background is filled.
 */
#include "nc_frame.h"

#include <algorithm>

#include "class_registry.h"
#include "geometry.h"
#include "nc_layout.h"
#include "scroll_bar_hooks.h"
#include "screen_metrics.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "system_fonts.h"

namespace zw::win {

namespace {

bool g_gradient = false;

void fill(HDC dc, const RECT& r, int color) {
    // System color brushes belong to the system, so this one is not deleted, unlike the brush in
    // fill_solid.
    if (!rect_empty(r)) FillRect(dc, &r, GetSysColorBrush(color));
}

void fill_solid(HDC dc, const RECT& r, COLORREF c) {
    if (rect_empty(r)) return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Step i of n on the way from a to b. The sum is done in int so that a falling channel works: from
// 200 to 100 at step 1 of 4 gives 175. Raising n to at least 1 avoids a division by zero for a
// caption one pixel wide.
BYTE mix(BYTE a, BYTE b, int i, int n) {
    return static_cast<BYTE>(a + (static_cast<int>(b) - a) * i / std::max(n, 1));
}

void draw_caption_background(HDC dc, const RECT& r, bool active) {
    int from = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    if (!g_gradient) {
        fill(dc, r, from);
        return;
    }
    COLORREF a = GetSysColor(from);
    COLORREF b = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    int n = r.right - r.left;
    // One column per pixel. Dividing by n - 1 makes the first column exactly a and the last
    // exactly b.
    for (int i = 0; i < n; ++i) {
        RECT col{r.left + i, r.top, r.left + i + 1, r.bottom};
        fill_solid(dc, col,
                   RGB(mix(GetRValue(a), GetRValue(b), i, n - 1),
                       mix(GetGValue(a), GetGValue(b), i, n - 1),
                       mix(GetBValue(a), GetBValue(b), i, n - 1)));
    }
}

HFONT caption_font(bool tool) {
    // Both fonts are made on the first call and kept for later ones, so callers must not delete
    // them.
    static HFONT normal = zw::win::make_system_ui_font(FW_BOLD, ANSI_CHARSET);
    static HFONT small = zw::win::make_system_ui_font(FW_NORMAL, ANSI_CHARSET);
    return tool ? small : normal;
}

void draw_caption(Window* w, HDC dc, const FrameLayout& f, bool active) {
    draw_caption_background(dc, f.caption, active);
    // The line between caption and client area.
    fill(dc, RECT{f.caption.left, f.caption.bottom, f.caption.right, f.caption.bottom + 1},
         COLOR_3DFACE);
    int text_left = f.caption.left + 2;
    if (!rect_empty(f.sys_icon)) {
        // The window's own icons come before those of its class, and small ones before big ones.
        HICON icon = w->icon_small ? w->icon_small : w->icon_big;
        if (!icon && w->cls) icon = w->cls->icon_small ? w->cls->icon_small : w->cls->icon;
        if (icon)
            DrawIconEx(dc, f.sys_icon.left, f.sys_icon.top, icon, 16, 16, 0, HBRUSH(), DI_NORMAL);
        // Without an icon the text starts at the caption's left edge, even though the layout
        // reserved a place.
        if (icon) text_left = f.sys_icon.right + 2;
    }
    int text_right = f.caption.right - 2;
    // The minimize button is the leftmost when present; otherwise only the close button can limit
    // the text.
    if (!rect_empty(f.min_button))
        text_right = f.min_button.left - 2;
    else if (!rect_empty(f.close_button))
        text_right = f.close_button.left - 2;
    RECT text{text_left, f.caption.top, text_right, f.caption.bottom};
    HGDIOBJ old_font = SelectObject(dc, caption_font((w->ex_style & WS_EX_TOOLWINDOW) != 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The DC goes back to its owner with the font it came with, not with the shared caption font.
    SelectObject(dc, old_font);
    auto button = [&](RECT r, UINT kind, bool enabled) {
        if (rect_empty(r)) return;
        DrawFrameControl(dc, &r, DFC_CAPTION, kind | (enabled ? 0 : DFCS_INACTIVE));
    };
    button(f.close_button, DFCS_CAPTIONCLOSE, !(w->cls && (w->cls->style & CS_NOCLOSE)));
    // The layout places both buttons when either style is set, so the one whose style is missing
    // is drawn inactive.
    button(f.max_button, (w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX,
           (w->style & WS_MAXIMIZEBOX) != 0);
    button(f.min_button, (w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN,
           (w->style & WS_MINIMIZEBOX) != 0);
}

} // namespace

bool gradient_captions() {
    return g_gradient;
}
void set_gradient_captions(bool on) {
    g_gradient = on;
}

void draw_frame(Window* w, HDC dc, bool active) {
    FrameLayout f = frame_layout(w);
    RECT r = f.window;
    if (f.sizing) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge took two pixels and BF_ADJUST shrank r by them; the rest of the border
        // is drawn as one-pixel rings. A border of 4 leaves two rings.
        int band = f.border - 2;
        for (int i = 0; i < band; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
            InflateRect(&r, -1, -1);
        }
    } else if (f.border == 3) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        InflateRect(&r, -1, -1);
    } else if (f.border == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (!rect_empty(f.caption)) draw_caption(w, dc, f, active);
    if (!rect_empty(f.menu_bar)) fill(dc, f.menu_bar, COLOR_MENU);
    // Client edges sit just outside the client area (and its scroll bars).
    RECT inner = f.client;
    // The client edge surrounds the scroll bars as well, so the rectangle is first widened to take
    // them in.
    if (!rect_empty(f.vscroll)) inner.right = f.vscroll.right;
    if (!rect_empty(f.hscroll)) inner.bottom = f.hscroll.bottom;
    if (w->ex_style & WS_EX_CLIENTEDGE) {
        RECT e{inner.left - 2, inner.top - 2, inner.right + 2, inner.bottom + 2};
        // With both styles the two-pixel client edge moves out by one, which leaves the innermost
        // pixel to the static edge drawn next.
        if (w->ex_style & WS_EX_STATICEDGE) InflateRect(&e, 1, 1);
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    }
    if (w->ex_style & WS_EX_STATICEDGE) {
        RECT e{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    paint_scroll_bar(w, dc, SB_VERT, f.vscroll);
    paint_scroll_bar(w, dc, SB_HORZ, f.hscroll);
    fill(dc, f.grow_box, COLOR_3DFACE);
}

void paint_frame(Window* w) {
    // Equal rectangles mean the window has no non-client area, so there is nothing to draw.
    if (rect_equal(w->rect, w->client)) return;
    HDC dc = GetWindowDC(w->handle);
    if (!dc) return;
    // The client area is not the frame's to draw.
    RECT c = client_in_window(w);
    // Without this the fills and edges could paint over the window's contents.
    ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
    draw_frame(w, dc, w->nc_active);
    ReleaseDC(w->handle, dc);
}

void redraw_frame(Window* w) {
    if (!really_visible(w) || rect_equal(w->rect, w->client)) return;
    paint_frame(w);
}

} // namespace zw::win
