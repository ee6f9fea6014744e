// The turn commands: a quarter turn counter-clockwise, the mirror and the
// half turn of the thumbnail, the working image and its unfiltered copy,
// with the measurements, the scroll positions and the orientation code.
#include <utility>

#include "dibkit/dib_toolkit.h"
#include "image_tools.h"
#include "orientation.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "record_lock.h"
#include "tooth_history.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "wait_cursor.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "window_helpers.h"
#include "workstation_context.h"

namespace {

// Both sizes must be exceeded before a quarter turn is done: an image 160 wide is left alone, one
// of 161 by 201 is turned.
constexpr int kQuarterTurnMinWidth = 160;
constexpr int kQuarterTurnMinHeight = 200;

// These values go to ComposeOrientation as plain numbers, so they can't be renumbered here alone.
enum Operation { kQuarter = 1, kHalf = 2, kMirror = 3 };

// A new block from `turn` replaces the record's image when the pane takes
// it; the image not kept is freed.
template <class Setter>
void replace_turned(HWND pane, HGLOBAL old, Setter set) {
    // When there is no image or the rotation fails, the pane keeps what it has. Otherwise exactly
    // one of the two blocks is freed, depending on whether the setter took the new one. The
    // caller's copy of the old handle must not be used after a successful exchange.
    if (!old) return;
    HGLOBAL turned = RotateDibCounterClockwise(old);
    if (!turned) return;
    if (set(pane, turned))
        GlobalFree(old);
    else
        GlobalFree(turned);
}

// Combines the new operation with the orientation already stored in the record, then derives the
// flags from the result, so that repeated turns add up. The changed flags are stored and persisted
// last.
void compose_orientation(ToolTarget& t, Operation operation) {
    int code = 0;
    WriteRecord(t.list, t.index, [&](RadioInfo& r) {
        code = ComposeOrientation(r.orientation, operation);
        r.orientation = static_cast<std::uint8_t>(code);
    });
    // SetOrientationFlags works on a byte, so the flags pass through one and only their low eight
    // bits come back.
    std::uint8_t flags = static_cast<std::uint8_t>(t.flags);
    SetOrientationFlags(code, &flags);
    t.flags = flags;
    SetImageAdjustments(t.list, t.index, t.contrast, t.brightness, t.flags, t.gamma);
    PersistImageAdjustments(t.list, t.index);
}

// Width and height change places in a quarter turn, so ranges and positions do too. Horizontal
// 0..300 at 40 and vertical 0..100 at 10 become 0..100 at 10 and 0..300 at 40. The old values are
// read before the first write, and ranges are set before positions because a position is held
// inside its range.
void exchange_scroll_bars(HWND pane) {
    int hmin = 0, hmax = 0, vmin = 0, vmax = 0;
    GetScrollRange(pane, SB_HORZ, &hmin, &hmax);
    GetScrollRange(pane, SB_VERT, &vmin, &vmax);
    const int hpos = GetScrollPos(pane, SB_HORZ);
    const int vpos = GetScrollPos(pane, SB_VERT);
    SetScrollRange(pane, SB_HORZ, vmin, vmax, FALSE);
    SetScrollRange(pane, SB_VERT, hmin, hmax, FALSE);
    SetScrollPos(pane, SB_HORZ, vpos, TRUE);
    SetScrollPos(pane, SB_VERT, hpos, TRUE);
}

} // namespace

// Turns thumbnail, image and unfiltered copy into new blocks, then moves scroll bars, measurements
// and layout along. Mode 2 and images that are too small are refused before anything changes.
void RunQuarterTurn(ToolTarget& t) {
    WorkstationContext& c = *Context;
    if (c.displayMode == 2 || !t.dib) return;
    if (GetDibWidth(t.dib) <= kQuarterTurnMinWidth || GetDibHeight(t.dib) <= kQuarterTurnMinHeight)
        return;
    const HCURSOR previous = ShowWaitCursor();
    replace_turned(t.pane, t.thumbnail, SetPaneThumbnail);
    SelectInSeriesList(t.list, t.index);
    // Saved before the image is turned, while the window still has the place that belongs to the
    // old shape.
    SaveCurrentViewerPos();
    if (HGLOBAL turned = RotateDibCounterClockwise(t.dib)) {
        // The unfiltered copy is turned only once the pane has taken the turned image. The two
        // must keep the same shape, since the copy is later written back over the image.
        if (SetPaneDib(t.pane, turned)) {
            GlobalFree(t.dib);
            t.dib = turned;
            replace_turned(t.pane, t.unfiltered, SetPaneUnfilteredDib);
            const bool scrolled =
                (HorzBarNeeded && GetScrollSpan(t.pane, SB_HORZ)) || GetScrollSpan(t.pane, SB_VERT);
            if (scrolled) exchange_scroll_bars(t.pane);
        } else {
            GlobalFree(turned);
        }
    }
    ShowOnSensorDisplay(t.list, t.index);
    TransformMeasurements(t.pane, 0, 1);
    StopZoomRect(t.pane);
    if (c.displayMode != 0) {
        UserSizingHeight = 0;
        NudgeWindowSize(t.viewer);
        LayoutPaneCaptions(t.viewer, c.displayMode);
    } else {
        int w = 0, h = 0;
        GetPaneImageSize(t.pane, &w, &h);
        const int panoramic = IsRecordPanoramic(t.list, t.index);
        // A saved position is looked up by shape: an image of 300 by 200 asks for the wide one,
        // 200 by 300 for the other. When none can be restored the viewer is fitted to the image.
        if (!RestoreViewerPos(t.viewer, 0, w > h ? 1 : 0, panoramic ? 1 : 0))
            FitViewerToImage(t.viewer, 0, 1);
        LayoutPanes(t.viewer, 0);
        SetViewerScrollRanges(t.viewer);
        // Laid out a second time because setting the ranges can show or hide scroll bars and so
        // change the room for the panes.
        LayoutPanes(t.viewer, 0);
    }
    compose_orientation(t, kQuarter);
    SetCursor(previous);
}

// Works inside the existing blocks, so the handles stay valid and no setter is needed. The image
// size does not change either, so the viewer needs no new layout.
void RunMirrorOrHalfTurn(ToolTarget& t, bool halfTurn) {
    if (!t.dib) return;
    const HCURSOR previous = ShowWaitCursor();
    auto apply = [&](HGLOBAL image) {
        if (!image) return;
        if (halfTurn)
            RotateDibHalf(image);
        else
            MirrorDib(image);
    };
    apply(t.thumbnail);
    SelectInSeriesList(t.list, t.index);
    apply(t.dib);
    apply(t.unfiltered);
    if (GetDlgCtrlID(t.pane) == pane_ids::kSingle) {
        // Mirrors the scroll position to keep the same part in view: with span 300, position 40
        // becomes 260. A mirror needs this horizontally only, a half turn in both directions.
        if (const int span = GetScrollSpan(t.pane, SB_HORZ))
            SetScrollPos(t.pane, SB_HORZ, span - GetScrollPos(t.pane, SB_HORZ), TRUE);
        if (halfTurn)
            if (const int span = GetScrollSpan(t.pane, SB_VERT))
                SetScrollPos(t.pane, SB_VERT, span - GetScrollPos(t.pane, SB_VERT), TRUE);
    }
    ShowOnSensorDisplay(t.list, t.index);
    TransformMeasurements(t.pane, halfTurn ? 1 : 0, 0);
    StopZoomRect(t.pane);
    compose_orientation(t, halfTurn ? kHalf : kMirror);
    InvalidatePane(t.pane);
    SetCursor(previous);
}
