// The pane's zoom rectangle, its measurement segments and the loupe switch.
#include <algorithm>
#include <cstring>

#include "pane_geometry.h"
#include "pane_props.h"
#include "record_lock.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

void set_zoom_on(HWND pane, int on) {
    WritePaneRecord(pane, [=](RadioInfo& r) { r.zoom_mode = on; });
}

} // namespace

// Places the zoom rectangle over the middle half of the view and keeps it twice: in window
// coordinates for the pane, and in image pixels for the part it covers. Images narrower than 160
// pixels get none.
void StartZoomRect(HWND pane) {
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index) || !Context) return;
    int iw, ih;
    GetPaneImageSize(pane, &iw, &ih);
    if (iw < 160) return;
    SetZoomFrameShown(pane, 1);
    const bool small = IsSmallImageInFrame(iw);
    RECT ref{};
    if (small) {
        ref = Context->skinFrame;
        ref.right -= 2;
        ref.bottom -= 2;
    } else {
        GetClientRect(pane, &ref);
    }
    const int rw = ref.right - ref.left, rh = ref.bottom - ref.top;
    if (rw <= 0 || rh <= 0) return;
    // A view of 800 x 600 gives {200, 150, 600, 450}.
    RECT window{rw / 4, rh / 4, rw / 4 + rw / 2, rh / 4 + rh / 2};
    RECT image{};
    if (Context->fitToPane) {
        image = RECT{iw / 4, ih / 4, iw / 4 + iw / 2, ih / 4 + ih / 2};
    } else {
        // The spans count only while their bar is needed.
        const int hspan = iw > rw ? GetScrollSpan(pane, SB_HORZ) : 0;
        const int vspan = ih > rh ? GetScrollSpan(pane, SB_VERT) : 0;
        // Image width less span is the part in view, and the scroll position is its first pixel.
        // With a 2000-pixel image, an 800-pixel view, a span of 1200 and position 300, left is 800
        // * 200 / 800 + 300 = 500 and right is 900.
        image.left = (iw - hspan) * window.left / rw + GetScrollPos(pane, SB_HORZ);
        image.top = (ih - vspan) * window.top / rh + GetScrollPos(pane, SB_VERT);
        image.right = image.left + (iw - hspan) / 2;
        image.bottom = image.top + (ih - vspan) / 2;
    }
    // Must come after the image rectangle, which is worked out from window coordinates that start
    // at 0.
    if (small) OffsetRect(&window, Context->smallImageFrame.left, Context->smallImageFrame.top);
    SetZoomRect(pane, &window, 1);
    SetZoomRect(pane, &image, 0);
    set_zoom_on(pane, 1);
    InvalidateRect(pane, nullptr, TRUE);
}

void StopZoomRect(HWND pane) {
    if (!IsZoomRectOn(pane)) return;
    set_zoom_on(pane, 0);
    InvalidateRect(pane, nullptr, TRUE);
}

// The handle is taken out of the record first and freed afterwards, so the record never refers to
// a freed block. If no record is written, block stays 0 and nothing is freed.
void FreeMeasurements(HWND pane) {
    std::uint32_t block = 0;
    WritePaneRecord(pane, [&](RadioInfo& r) {
        block = r.segments;
        r.segments = 0;
        r.has_segments = 0;
        r.segment_count = 0;
        r.measure_mode = 0;
    });
    if (block) GlobalFree(HGLOBAL(block));
}

void ClearMeasurementsIfMeasuring(HWND pane) {
    if (IsMeasureMode(pane)) FreeMeasurements(pane);
}

// A quarter turn takes precedence over the half turn; with neither flag the segments are mirrored
// left to right.
void TransformMeasurements(HWND pane, int halfTurnOrFlip, int quarterTurn) {
    std::uint32_t handle = 0;
    int count = 0;
    WritePaneRecord(pane, [&](RadioInfo& r) {
        handle = r.segments;
        count = r.segment_count;
    });
    const HGLOBAL block(handle);
    if (!block || count <= 0) return;
    int w, h;
    GetPaneImageSize(pane, &w, &h);
    // The record's count is cut to what the block can hold, so the loop stays inside the
    // allocation.
    count = std::min<int>(count, static_cast<int>(GlobalSize(block) / sizeof(MeasureSegment)));
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!bytes) return;
    for (int i = 0; i < count; ++i) {
        MeasureSegment s;
        std::memcpy(&s, bytes + i * sizeof s, sizeof s);
        auto turn = [&](std::int32_t x, std::int32_t y) {
            // Here h has to be the height after the turn, which was the width before it. When 1600
            // x 1200 has become 1200 x 1600, point (100, 20) moves to (20, 1500).
            if (quarterTurn) return POINT{y, h - x};
            if (halfTurnOrFlip) return POINT{w - x, h - y};
            return POINT{w - x, y};
        };
        const POINT a = turn(s.x1, s.y1), b = turn(s.x2, s.y2);
        s.x1 = a.x;
        s.y1 = a.y;
        s.x2 = b.x;
        s.y2 = b.y;
        std::memcpy(bytes + i * sizeof s, &s, sizeof s);
    }
    GlobalUnlock(block);
}

void LoupeOff(HWND) {
    if (!IsLoupeOn()) return;
    SetLoupeOn(0);
    if (Context) CheckDlgButton(Context->paletteWindow, 324, BST_UNCHECKED);
}
