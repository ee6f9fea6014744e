/*
 * Answers size questions for the window system: the screen's dimensions come from the graphics
 * layer on each call, while frame, caption and scroll bar sizes are fixed pixel counts.
 * nonclient_edges builds a window's frame by adding caption, menu and scroll bars to border_width.
 * The same sizes appear as literals in system_metric, so a change to one must be made in both
 * places or programs will compute wrong window sizes.
 */
#include "screen_metrics.h"

#include "gdi_bridge.h"
#include "win/paint.h"
#include "win/window.h"

namespace zw::win {

int screen_width() {
    return gdi::screen_size().cx;
}
int screen_height() {
    return gdi::screen_size().cy;
}
RECT screen_rect() {
    SIZE s = gdi::screen_size();
    return {0, 0, s.cx, s.cy};
}
int screen_bits_per_pixel() {
    return gdi::screen_depth();
}

bool has_caption(DWORD style) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for
    // either would give a caption to windows with only a border.
    return (style & WS_CAPTION) == WS_CAPTION;
}

namespace {

bool thick_frame(DWORD style) {
    return (style & WS_THICKFRAME) != 0;
}
bool dialog_frame(DWORD style, DWORD ex_style) {
    return (ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME);
}

} // namespace

int border_width(DWORD style, DWORD ex_style) {
    int b = 0;
    // The first match wins, so the frame kinds do not add up, but the edges below do: a sizing
    // frame with a client edge is 4 + 2 = 6.
    if (thick_frame(style))
        b = 4;
    else if (dialog_frame(style, ex_style))
        b = 3;
    else if (style & WS_BORDER)
        b = 1;
    if (ex_style & WS_EX_CLIENTEDGE) b += 2;
    if (ex_style & WS_EX_STATICEDGE) b += 1;
    return b;
}

int caption_height(DWORD style, DWORD ex_style) {
    if (!has_caption(style)) return 0;
    return (ex_style & WS_EX_TOOLWINDOW) ? 16 : 19;
}

FrameEdges nonclient_edges(DWORD style, DWORD ex_style, bool has_menu) {
    int b = border_width(style, ex_style);
    FrameEdges e{b, b, b, b};
    // A sizing window with caption and menu has a top edge of 4 + 19 + 19 = 42.
    e.top += caption_height(style, ex_style);
    // A child window has no menu bar; its menu slot carries the control id instead.
    if (has_menu && !(style & WS_CHILD)) e.top += 19;
    if (style & WS_VSCROLL) e.right += 16;
    if (style & WS_HSCROLL) e.bottom += 16;
    return e;
}

int system_metric(int index) {
    int w = screen_width();
    int h = screen_height();
    switch (index) {
    case SM_CXSCREEN:
    // There is one monitor, so the virtual screen equals the real one and starts at 0, 0.
    case SM_CXVIRTUALSCREEN:
        return w;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return h;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CYSMCAPTION:
        return 16;
    case SM_CXSMSIZE:
        return 12;
    case SM_CYSMSIZE:
        return 15;
    case SM_CXFULLSCREEN:
        return w;
    case SM_CYFULLSCREEN:
        // The screen less one caption of 19 pixels, which leaves the client height of a maximized
        // window.
        return h - 19;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXMAXTRACK:
        return w + 12;
    case SM_CYMAXTRACK:
        return h + 12;
    case SM_CXMAXIMIZED:
        // Wider than the screen by two sizing frames of 4, because a maximized window's frame
        // hangs over the edges.
        return w + 8;
    case SM_CYMAXIMIZED:
        return h + 8;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXMINSPACING:
        return 160;
    case SM_CYMINSPACING:
        return 24;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_ARRANGE:
        return 8; // ARW_HIDE
    default:
        // An unknown index gives 0, the same as a metric whose value is 0.
        return 0;
    }
}

} // namespace zw::win

int GetSystemMetrics(int index) {
    return zw::win::system_metric(index);
}
