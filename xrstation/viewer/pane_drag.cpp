/*
 * Carries a record from one pane to another window by dragging its thumbnail. The press stores the
 * start point and captures the mouse; moves are ignored until the pointer has gone far enough,
 * then one call runs the whole drag and the window under the drop point decides what happens. The
 * record's list and index are read before the drag and handed on to the drop, since the source
 * pane loses its own copy there.
 */
#include "pane_drag.h"

#include <cstdlib>

#include "dibkit/dib_toolkit.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kLargeThumbnail = 120;

// The drag image's size: a large thumbnail is shown 80 x 100 (portrait) or
// 100 x 80, a small one at its own size.
SIZE drag_size(HGLOBAL thumbnail) {
    const LONG w = static_cast<LONG>(GetDibWidth(thumbnail));
    const LONG h = static_cast<LONG>(GetDibHeight(thumbnail));
    if (w <= kLargeThumbnail && h <= kLargeThumbnail) return SIZE{w, h};
    // A square counts as landscape: 150 x 150 gives 100 x 80.
    return w < h ? SIZE{80, 100} : SIZE{100, 80};
}

// The record leaves the pane: its properties and captions are cleared.
void leave_pane(HWND pane) {
    RemoveProp(pane, MAKEINTATOM(pane_props::kList));
    RemoveProp(pane, MAKEINTATOM(pane_props::kIndex));
    UpdatePaneCaption(pane, HGLOBAL(), 0);
    InvalidateRect(pane, nullptr, TRUE);
}

void drop(HWND pane, HWND target, HGLOBAL list, int index) {
    HWND viewer = GetParent(pane);
    const int mode = Context->displayMode;
    if (target == Context->toothBrowserWindow) {
        const int panoramic = IsRecordPanoramic(list, index);
        leave_pane(pane);
        SaveViewerPos(viewer, mode, panoramic);
        // With no stored position to return to, the viewer is sized to its image instead.
        if (!RestoreViewerPos(viewer, mode, 0, 0)) FitViewerToImage(viewer, mode, 0);
        return;
    }
    // The source is emptied before the target is filled, so the record is not bound to two panes
    // at once. A record the target held before is not carried back.
    leave_pane(pane);
    RemoveProp(pane, MAKEINTATOM(pane_props::kActive));
    SetPaneProp(target, pane_props::kActive, 1);
    SetPaneRecord(target, list, index);
    LayoutPanes(viewer, mode);
    InvalidateRect(target, nullptr, TRUE);
}

} // namespace

void PaneDragPress(HWND pane, POINT point) {
    BeginPaneGesture(pane, point);
}

void PaneDragMove(HWND pane, POINT point) {
    if (!Context || !Context->mouseTracking) return;
    const POINT last = Context->mouseLastPoint;
    // mouseLastPoint is still the press point, as nothing here moves it. With a double-click width
    // of 4, a shift of 2 pixels is still a click and 3 starts the drag; one axis is enough.
    if (std::abs(point.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(point.y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        return;
    HGLOBAL list;
    int index;
    HGLOBAL thumbnail;
    if (!GetPaneRecord(pane, &list, &index) || !(thumbnail = EnsureRecordThumbnail(list, index)))
        return;
    const SIZE size = drag_size(thumbnail);
    const int hot_x = size.cx / 2, hot_y = size.cy / 2;
    RECT rect{point.x - hot_x, point.y - hot_y, point.x - hot_x + size.cx,
              point.y - hot_y + size.cy};
    // The drag's loop takes the button's release.
    const int dragged = DragImageThumbnail(pane, list, index, &rect, hot_x, hot_y);
    // Because the release never reaches PaneMouseUp, the tracking flag and the capture must be
    // ended here, also when the drag was cancelled.
    Context->mouseTracking = 0;
    if (GetCapture() == pane) ReleaseCapture();
    if (!dragged) return;
    POINT at{rect.left + hot_x, rect.top + hot_y};
    ClientToScreen(pane, &at);
    HWND target = PaneFromPoint(at.x, at.y, 1);
    // A drop on no pane, or back on the source, leaves the record where it was.
    if (target && target != pane) drop(pane, target, list, index);
}
