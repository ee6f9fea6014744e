/*
 * Scrolls a pane's image under the mouse. The press stores the start point and takes the capture
 * through BeginPaneGesture; each later move turns the distance from the previous point into new
 * scroll positions, then shifts the pixels already on screen so that just the uncovered strip is
 * repainted. A move does nothing until a press has set mouseTracking.
 */
#include "pan_tool.h"

#include <algorithm>

#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "viewer_layout.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

int CanPanPane(HWND pane) {
    return (HorzBarNeeded && GetScrollSpan(pane, SB_HORZ) > 0) || GetScrollSpan(pane, SB_VERT) > 0
               ? 1
               : 0;
}

void PanPress(HWND pane, POINT point) {
    BeginPaneGesture(pane, point);
    SetDragCursor();
}

void PanMove(HWND pane, POINT point) {
    if (!Context || !Context->mouseTracking) return;
    const POINT last = Context->mouseLastPoint;
    const int old_x = GetScrollPos(pane, SB_HORZ), old_y = GetScrollPos(pane, SB_VERT);
    const int x = std::clamp(old_x + static_cast<int>(last.x - point.x), 0,
                             std::max(0, GetScrollSpan(pane, SB_HORZ)));
    const int y = std::clamp(old_y + static_cast<int>(last.y - point.y), 0,
                             std::max(0, GetScrollSpan(pane, SB_VERT)));
    // Stored even when the position was clamped, so a drag past the edge builds up no debt and
    // scrolls back at once when it reverses.
    Context->mouseLastPoint = point;
    SetScrollPos(pane, SB_HORZ, x, TRUE);
    SetScrollPos(pane, SB_VERT, y, TRUE);
    if (x == old_x && y == old_y) return;
    RECT clip{};
    GetClientRect(pane, &clip);
    // The two-pixel inset keeps the frame drawn along the pane's edges from being scrolled with
    // the image.
    InflateRect(&clip, -2, -2);
    ScrollWindowEx(pane, old_x - x, old_y - y, nullptr, &clip, HRGN(), nullptr, SW_INVALIDATE);
    UpdateWindow(pane);
    RefreshZoomPreview();
}
