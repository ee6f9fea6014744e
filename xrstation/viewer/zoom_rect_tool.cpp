/*
 * Moves a pane's zoom rectangle with the mouse and turns its final place into the part of the
 * image to show. A press stores the grab offset and the tracking flag in Context, and moves and
 * the release do nothing until that flag is set. While dragging, the rectangle is kept in pane
 * coordinates (last argument 1 of GetZoomRect and SetZoomRect); the release converts it and stores
 * it in image coordinates (0).
 */
#include "zoom_rect_tool.h"

#include <algorithm>
#include <cstdint>

#include "image_pane.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

void draw_outline(HWND pane, const RECT& window) {
    HDC dc = GetDC(pane);
    if (!dc) return;
    DrawZoomRectOutline(dc, window);
    ReleaseDC(pane, dc);
}

// a * b / c without overflow; 0 for an empty c.
int scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
    return c ? static_cast<int>(a * b / c) : 0;
}

} // namespace

void DrawZoomRectOutline(HDC dc, const RECT& window) {
    RECT r = window;
    for (int i = 0; i < 3; ++i) {
        DrawFocusRect(dc, &r);
        // Each ring lies one pixel inside the last, so the inverted lines do not cancel one
        // another.
        InflateRect(&r, -1, -1);
    }
}

void ZoomRectPress(HWND pane, POINT point) {
    if (!Context) return;
    RECT bound{}, window{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return;
    if (small && !PtInRect(&bound, point)) return;
    GetZoomRect(pane, &window, 1);
    if (!PtInRect(&window, point)) {
        SetZoomFrameShown(pane, IsZoomFrameShown(pane) ? 0 : 1);
        InvalidateRect(pane, nullptr, TRUE);
        return;
    }
    SetZoomFrameShown(pane, 1);
    // The grab point relative to the rectangle's corner: a press at (130, 90) on a rectangle at
    // (100, 60) stores (30, 30), which ZoomRectMove subtracts again.
    Context->mousePoint = POINT{point.x - window.left, point.y - window.top};
    SetCapture(pane);
    Context->mouseTracking = 1;
    HDC dc = GetDC(pane);
    if (!dc) return;
    PaintPaneContent(pane, dc, true);
    DrawZoomRectOutline(dc, window);
    ReleaseDC(pane, dc);
}

void ZoomRectMove(HWND pane, POINT point) {
    if (!Context || !Context->mouseTracking) return;
    RECT bound{}, window{};
    bool small = false;
    if (!GetPaneToolBound(pane, &bound, &small)) return;
    GetZoomRect(pane, &window, 1);
    // Erases the outline by drawing it a second time, so the stored rectangle must be exactly the
    // one last drawn; the new one is stored below for the next move.
    draw_outline(pane, window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    // Left and top not before the bound, right and bottom one pixel inside it.
    const int left = std::max<int>(
        bound.left, std::min<int>(point.x - Context->mousePoint.x, bound.right - 1 - w));
    const int top = std::max<int>(
        bound.top, std::min<int>(point.y - Context->mousePoint.y, bound.bottom - 1 - h));
    window = RECT{left, top, left + w, top + h};
    draw_outline(pane, window);
    SetZoomRect(pane, &window, 1);
}

void ZoomRectRelease(HWND pane) {
    if (!Context || !Context->mouseTracking) return;
    int iw = 0, ih = 0;
    if (!GetPaneImageSize(pane, &iw, &ih)) return;
    RECT window{}, image{};
    GetZoomRect(pane, &window, 1);
    if (IsSmallImageInFrame(iw)) {
        const RECT& frame = Context->smallImageFrame;
        image = window;
        OffsetRect(&image, -frame.left, -frame.top);
    } else {
        RECT client{};
        GetClientRect(pane, &client);
        const int cw = client.right, ch = client.bottom;
        // A fitted image does not scroll; at real size the spans count only
        // while their bar is needed, as when the rectangle started.
        const bool fit = Context->fitToPane != 0;
        const int hspan = !fit && iw > cw ? GetScrollSpan(pane, SB_HORZ) : 0;
        const int vspan = !fit && ih > ch ? GetScrollSpan(pane, SB_VERT) : 0;
        const int hpos = fit ? 0 : GetScrollPos(pane, SB_HORZ);
        const int vpos = fit ? 0 : GetScrollPos(pane, SB_VERT);
        // Scales by the visible part of the image, then adds the scroll position. With iw 2000,
        // hspan 1500, cw 500 and window.left 100 this gives 500 * 100 / 500 = 100, plus hpos.
        image.left = scaled(iw - hspan, window.left, cw) + hpos;
        image.top = scaled(ih - vspan, window.top, ch) + vpos;
        // The part shown is half the visible extent each way, whatever size the rectangle has in
        // the pane.
        const int w = Context->fitToPane ? iw / 2 : (iw - hspan) / 2;
        const int h = Context->fitToPane ? ih / 2 : (ih - vspan) / 2;
        image.right = image.left + w;
        image.bottom = image.top + h;
    }
    SetZoomRect(pane, &image, 0);
    // A sensor with its own monitor shows the zoomed part there too.
    HGLOBAL list{};
    int index = 0;
    if (GetPaneRecord(pane, &list, &index)) ShowOnSensorDisplay(list, index);
    InvalidateRect(pane, nullptr, TRUE);
}
