/*
 * Switches the viewer between one, two and four panes and sizes its window to suit. SetViewerMode
 * notes the record of the active pane, hides the panes of the other modes, shows the new ones,
 * hands the record over and turns its image if the mode needs it. It then restores a remembered
 * placement or falls back on FitViewerToImage, and both ways lead through LayoutPanes,
 * LayoutPaneCaptions and SetViewerScrollRanges. Mode, fit setting and window handles live in the
 * shared Context, so the moment at which displayMode changes decides what GetActivePane answers.
 */
#include "viewer_modes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "dibkit/dib_toolkit.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "record_lock.h"
#include "tooth_history.h"
#include "viewer_layout.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "window_helpers.h"
#include "workstation_context.h"

namespace {

constexpr int kFitBox = 121; // the tools palette's fit / equal-size box
constexpr int kMainCaptions[] = {103, 104, 105, 106};
constexpr int kSecondCaptions[] = {280, 283, 285, 286};
constexpr int kLowerCaptions[] = {107, 108, 109, 110, 111, 112, 113, 114};

template <std::size_t N>
void show_items(HWND viewer, const int (&ids)[N], bool show) {
    for (int id : ids)
        if (HWND item = GetDlgItem(viewer, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// A hidden pane is disabled as well, so it takes no mouse or keyboard input. Ids without a window
// are skipped.
void show_panes(HWND viewer, std::initializer_list<int> ids, int show) {
    for (int id : ids)
        if (HWND pane = GetDlgItem(viewer, id)) {
            EnableWindow(pane, show ? TRUE : FALSE);
            ShowWindow(pane, show ? SW_SHOW : SW_HIDE);
        }
}

void refresh_caption(HWND viewer, int id) {
    HWND pane = GetDlgItem(viewer, id);
    HGLOBAL list;
    int index;
    GetPaneRecord(pane, &list, &index);
    UpdatePaneCaption(pane, list, index);
}

// 64-bit sides, so that sums of widths and products such as w * 384 below cannot overflow.
struct Dims {
    std::int64_t w = 0, h = 0;
};

// Gives 0 by 0 for a null or unreadable image; callers test w for 0 to find a pane without one.
Dims dib_dims(HGLOBAL dib) {
    LONG w = 0, h = 0;
    WORD bits = 0;
    if (!dib || !GetDibSize(dib, &w, &h, &bits)) return {};
    return {w, h};
}

// One short side is enough, so a long narrow strip counts as small too.
bool small(const Dims& d) {
    return d.w <= kSmallImageWidth || d.h <= kSmallImageWidth;
}

// Replaces the record's working image and unfiltered copy by their turn.
void turn_images(HWND pane, HGLOBAL (*turn)(HGLOBAL)) {
    for (bool unfiltered : {false, true}) {
        HGLOBAL dib = unfiltered ? GetPaneUnfilteredDib(pane) : GetPaneDib(pane);
        if (!dib) continue;
        // The turned image is stored before the old one is freed, so the record never names a
        // freed handle. If the turn gives null, the old image stays.
        HGLOBAL turned = turn(dib);
        if (!turned) continue;
        if (unfiltered)
            SetPaneUnfilteredDib(pane, turned);
        else
            SetPaneDib(pane, turned);
        GlobalFree(dib);
    }
}

void turn_for_mode(HWND pane, int mode) {
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return;
    const Dims d = dib_dims(GetPaneDib(pane));
    if (!d.w) return;
    // Mode 2 shows images lying down. A 300 by 400 image becomes 400 by 300 and its record is
    // marked; on leaving the mode the mark tells it from an image that was 400 by 300 all along,
    // which must not be turned. Measurements are transformed with the image so that they stay on
    // the same spots.
    if (mode == 2 && d.h >= d.w) {
        turn_images(pane, RotateDibCounterClockwise);
        SetTurnedForBitewing(list, index, 1);
        TransformMeasurements(pane, 0, 1);
    } else if (mode != 2 && d.w > d.h && IsTurnedForBitewing(list, index)) {
        turn_images(pane, RotateDibClockwise);
        SetTurnedForBitewing(list, index, 0);
        TransformMeasurements(pane, 0, 1);
        TransformMeasurements(pane, 1, 0);
    }
}

// The multi-pane modes force fitToPane to 1, and the single pane gets its own setting back. With 0
// set in mode 0, going to mode 1 saves the 0, going on to mode 2 leaves it saved, and mode 0
// restores it.
void set_fit_for_mode(int previous, int mode) {
    HWND palette = Context->paletteWindow;
    HWND box = palette ? GetDlgItem(palette, kFitBox) : HWND();
    if (mode == 1 || mode == 2) {
        // Only the single mode's own setting is kept: coming from the other
        // multi-pane mode, fitToPane is the forced 1.
        if (previous == 0) Context->singleModeFit = Context->fitToPane;
        Context->fitToPane = 1;
        // In mode 1 the box stands for comparisonEquivalentSize instead, checked while that is 0,
        // and fitToPane stays 1 whatever the box shows.
        const bool checked = mode == 2 || Context->comparisonEquivalentSize == 0;
        if (box) {
            SendMessage(box, BM_SETCHECK, checked ? 1 : 0, 0);
            ShowWindow(box, mode == 1 ? SW_SHOW : SW_HIDE);
        }
    } else {
        Context->fitToPane = Context->singleModeFit;
        if (box) {
            SendMessage(box, BM_SETCHECK, Context->fitToPane ? 1 : 0, 0);
            ShowWindow(box, SW_SHOW);
        }
    }
}

// The pane that receives the record on a switch: the first of its mode, and the single pane for
// modes other than 1 and 2.
int target_of(int mode) {
    return mode == 2 ? 801 : mode == 1 ? pane_ids::kCompareFirst : pane_ids::kSingle;
}

} // namespace

// `show` governs the pane alone. The caption rows are set as this mode needs them even when it is
// 0, so of the three group functions the one for the new mode has to run last.
void ShowSinglePane(HWND viewer, int show) {
    show_panes(viewer, {pane_ids::kSingle}, show);
    show_items(viewer, kMainCaptions, false);
    show_items(viewer, kMainCaptions, true);
    show_items(viewer, kSecondCaptions, false);
    show_items(viewer, kLowerCaptions, false);
}

void ShowComparisonPanes(HWND viewer, int show) {
    show_panes(viewer, {pane_ids::kCompareFirst, pane_ids::kCompareSecond}, show);
    show_items(viewer, kMainCaptions, false);
    show_items(viewer, kMainCaptions, true);
    show_items(viewer, kSecondCaptions, true);
    show_items(viewer, kLowerCaptions, false);
}

void ShowBitewingPanes(HWND viewer, int show) {
    show_panes(viewer, {801, 802, 803, 804}, show);
    show_items(viewer, kMainCaptions, false);
    show_items(viewer, kMainCaptions, true);
    show_items(viewer, kSecondCaptions, true);
    show_items(viewer, kLowerCaptions, true);
    // This runs with `show` 0 as well and takes the active mark from the other panes.
    // SetViewerMode therefore reads the active pane before calling the groups and marks its
    // comparison pane afterwards.
    ActivatePane(GetDlgItem(viewer, 801));
}

void SetViewerMode(HWND viewer, int mode) {
    if (!Context || !IsWindow(viewer)) return;
    const int previous = Context->displayMode;
    HWND target = GetDlgItem(viewer, target_of(mode));
    // Holds back painting until the same message is sent with TRUE below, so the panes do not
    // flicker through the steps between.
    SendMessage(viewer, WM_SETREDRAW, FALSE, 0);
    StopZoomRect(target);

    HWND active = GetActivePane();
    HGLOBAL list;
    int index;
    if (IsWindowVisible(viewer)) SaveCurrentViewerPos();
    const bool from_other = active && active != target;
    GetPaneRecord(from_other ? active : target, &list, &index);

    using Group = void (*)(HWND, int);
    const Group groups[3] = {ShowSinglePane, ShowComparisonPanes, ShowBitewingPanes};
    for (int g = 0; g < 3; ++g)
        if (g != mode) groups[g](viewer, 0);
    // The new mode's group comes last so that its caption rows win. Any mode outside 0 to 2 leaves
    // the panes of all three groups hidden.
    if (mode >= 0 && mode <= 2) groups[mode](viewer, 1);
    if (mode == 1) {
        for (int id : kSecondCaptions) SetDlgItemText(viewer, id, "");
        SetPaneProp(target, pane_props::kActive, 1);
        SetPaneProp(GetDlgItem(viewer, pane_ids::kCompareSecond), pane_props::kActive, 0);
        refresh_caption(viewer, pane_ids::kCompareSecond);
    } else if (mode == 2) {
        for (int id = 801; id <= 804; ++id) refresh_caption(viewer, id);
    }

    // The record moves instead of being shown twice, since SetPaneRecord first takes it off the
    // pane that held it. When the target was already active there is nothing to hand over.
    if (from_other && list) {
        // The bitewing panes never take a panoramic record: it stays with
        // the pane that is now hidden.
        if (!(mode == 2 && IsRecordPanoramic(list, index))) SetPaneRecord(target, list, index);
        ShowOnSensorDisplay(list, index);
    }
    // Must follow the hand-over, as it works on the record the target now holds, and precede the
    // reading of the size below, which picks the placement.
    turn_for_mode(target, mode);

    // Stored only now: GetActivePane had to answer for the old mode above and must answer for the
    // new one in FitViewerToImage. AreBothPanesPanoramic needs the new mode too.
    Context->displayMode = static_cast<std::uint16_t>(mode);
    if (mode == 1) PanoramicComparison = AreBothPanesPanoramic();
    set_fit_for_mode(previous, mode);

    SendMessage(viewer, WM_SETREDRAW, TRUE, 0);
    UserSizingHeight = 0;
    const Dims d = dib_dims(GetPaneDib(target));
    HGLOBAL shown;
    int shown_index;
    const int panoramic =
        GetPaneRecord(target, &shown, &shown_index) ? IsRecordPanoramic(shown, shown_index) : 0;
    // Placements are kept apart by shape: 400 by 300 asks for the landscape one, while 300 by 400
    // or no image asks for the other.
    if (!RestoreViewerPos(viewer, mode, d.w > d.h ? 1 : 0, panoramic ? 1 : 0)) {
        FitViewerToImage(viewer, mode, 0);
    } else {
        NudgeWindowSize(viewer);
        LayoutPanes(viewer, mode);
        LayoutPaneCaptions(viewer, mode);
    }
    SetViewerScrollRanges(viewer);
    RedrawWindow(viewer, nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN);
    InvalidateRect(target, nullptr, TRUE);
}

void FitViewerToImage(HWND viewer, int mode, int turned) {
    if (!Context || !IsWindow(viewer)) return;
    const std::int64_t c = CaptionStripHeight(viewer);
    const SIZE frame = ViewerFrameSize(viewer);
    const std::int64_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    RECT now{};
    GetWindowRect(viewer, &now);
    std::int64_t width = 0, height = 0;
    if (turned) {
        // The client area turned a quarter, the caption strip staying on top.
        width = (now.bottom - now.top - frame.cy) - c + frame.cx;
        // With a 16 by 39 frame and a strip of 20, a 616 by 459 window has a 600 by 400 image
        // area. Width becomes 459 - 39 - 20 + 16 = 416 and height 616 - 16 + 20 + 39 = 659,
        // leaving 400 by 600 for the image.
        height = (now.right - now.left - frame.cx) + c + frame.cy;
    } else {
        int iw = 0, ih = 0;
        GetPaneImageSize(GetActivePane(), &iw, &ih);
        Dims image{iw, ih};
        if (mode == 1 && small(image)) image = {image.w * 384 / 260, image.h * 384 / 260};
        if (small(image)) image = {384, 480};
        if (mode == 1) {
            Dims a = dib_dims(GetPaneDib(GetDlgItem(viewer, pane_ids::kCompareFirst)));
            Dims b = dib_dims(GetPaneDib(GetDlgItem(viewer, pane_ids::kCompareSecond)));
            // An empty pane counts as large as the other one; if both are empty, both take the
            // size worked out above.
            if (!a.w) a = b.w ? b : image;
            if (!b.w) b = a;
            // Taken before the loop enlarges small images, because the first pane's original size
            // picks the final factor. Two small images of 260 by 360 become 384 by 531 each, 768
            // by 531 side by side, and 1536 by 1062 after doubling.
            const bool first_large = !small(a);
            for (Dims* d : {&a, &b})
                if (small(*d)) *d = {d->w * 384 / 260, d->h * 384 / 260};
            image = PanoramicComparison ? Dims{std::max(a.w, b.w), a.h + b.h}
                                        : Dims{a.w + b.w, std::max(a.h, b.h)};
            image = first_large ? Dims{image.w * 2 / 3, image.h * 2 / 3}
                                : Dims{image.w * 2, image.h * 2};
        } else if (mode == 2) {
            Dims q[4];
            for (int i = 0; i < 4; ++i) {
                q[i] = dib_dims(GetPaneDib(GetDlgItem(viewer, 801 + i)));
                if (q[i].h > q[i].w) std::swap(q[i].w, q[i].h);
            }
            const std::int64_t rw = std::max(q[0].w + q[1].w, q[2].w + q[3].w);
            const std::int64_t rh = std::max(q[0].h + q[1].h, q[2].h + q[3].h);
            // With four empty panes the sums are 0 and the size worked out above stands.
            if (rw > 0 && rh > 0) image = {rw / 2, rh / 2};
        }
        width = image.w + frame.cx + 2;
        height = image.h + c + frame.cy;
        // The window stays on the screen from where it is.
        width = std::min(width, sw - now.left);
        height = std::min(height, sh - now.top);
        // At real size a cut-off height brings a vertical bar that would cover part of the width,
        // so the window grows by the bar where the screen has room, and likewise for the other
        // axis. The frame, strip and extra 2 are taken off again to compare with the image alone.
        if (!Context->fitToPane) {
            const std::int64_t bar_w = GetSystemMetrics(SM_CXVSCROLL);
            const std::int64_t bar_h = GetSystemMetrics(SM_CYHSCROLL);
            if (height - c - frame.cy < image.h && sw - width >= bar_w)
                width = std::min(width + bar_w, sw);
            if (width - frame.cx - 2 < image.w && sh - height >= bar_h)
                height = std::min(height + bar_h, sh);
        }
    }
    // A window that starts beyond the right or bottom screen edge gives a negative size above,
    // which is raised to 0 here.
    SetWindowPos(viewer, HWND(), 0, 0, static_cast<int>(std::max<std::int64_t>(width, 0)),
                 static_cast<int>(std::max<std::int64_t>(height, 0)),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    LayoutPanes(viewer, mode);
    LayoutPaneCaptions(viewer, mode);
    SetViewerScrollRanges(viewer);
    HGLOBAL list;
    int index;
    // A size reckoned for an empty pane, or for real size, is not remembered.
    if (IsWindowVisible(viewer) && Context->fitToPane && GetActivePaneRecord(&list, &index))
        SaveCurrentViewerPos();
}

void ShiftComparisonImage() {
    if (!Context || Context->displayMode != 1 || !IsWindow(Context->viewerWindow)) return;
    HWND viewer = Context->viewerWindow;
    HWND left = GetDlgItem(viewer, pane_ids::kCompareFirst);
    HWND right = GetDlgItem(viewer, pane_ids::kCompareSecond);
    HGLOBAL list;
    int index;
    // With the left pane empty nothing happens, and the right one keeps its record.
    if (!GetPaneRecord(left, &list, &index)) return;
    // Taking the record leaves the left pane without one.
    SetPaneRecord(right, list, index);
    InvalidateRect(left, nullptr, TRUE);
    InvalidateRect(right, nullptr, TRUE);
}

HWND PaneFromPoint(int x, int y, int allowBrowser) {
    if (!Context) return HWND();
    const POINT point{x, y};
    HWND under = WindowFromPoint(point);
    const int mode = Context->displayMode;
    if (mode == 4 || mode == 7) return under;
    HWND browser = Context->toothBrowserWindow;
    // Asked before the panes, so a browser lying over the viewer wins.
    if (allowBrowser && under && IsWindow(browser) && (under == browser || IsChild(browser, under)))
        return browser;
    HWND viewer = Context->viewerWindow;
    if (!IsWindow(viewer)) return HWND();
    const int first = mode == 2 ? 801 : mode == 1 ? pane_ids::kCompareFirst : pane_ids::kSingle;
    // The loop counts ids up from the first, which relies on the panes of a mode having
    // consecutive ids.
    const int count = mode == 2 ? 4 : mode == 1 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        HWND pane = GetDlgItem(viewer, first + i);
        RECT r{};
        if (!pane || !IsWindowVisible(pane) || !GetWindowRect(pane, &r)) continue;
        // Right and bottom edges are left out, so a point on the border of two touching panes
        // belongs to one: with panes at 0 to 400 and 400 to 800, x = 400 is in the second. Only
        // rectangles count, so a pane is found even under another window.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return pane;
    }
    return HWND();
}
