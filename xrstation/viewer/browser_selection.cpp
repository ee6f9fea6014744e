// Command 1: the viewer's active pane shows the radiograph selected in the
// tooth browser, turned for the mode, placed for its shape and filtered
// again when it was kept filtered.
#include <algorithm>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "image_tools.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_info.h"
#include "radio_records.h"
#include "tooth_history.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "window_helpers.h"
#include "workstation_context.h"

namespace {

constexpr int kVisibleList = 113;
constexpr int kOtherList = 117;
constexpr int kViewerEntry = 198;
constexpr int kLargeImageSide = 900;

// What decides whether the viewer window has to be placed again: two records with equal size and
// panoramic flag leave it where it is.
struct Shape {
    long width = 0, height = 0;
    int panoramic = 0;
    bool operator==(const Shape&) const = default;
};

Shape shape_of(HGLOBAL list, int index) {
    HGLOBAL dib = GetRecordDib(list, index);
    return {GetDibWidth(dib), GetDibHeight(dib), IsRecordPanoramic(list, index)};
}

// Falls back to the second list when the first is missing or hidden; the result may be null.
HWND visible_list(HWND browser) {
    HWND box = GetDlgItem(browser, kVisibleList);
    if (!box || !IsWindowVisible(box)) box = GetDlgItem(browser, kOtherList);
    return box;
}

// Turns the pane's image and its unfiltered copy by `turn`; the pane
// keeps what it accepts.
void turn_images(HWND pane, HGLOBAL list, int index, HGLOBAL (*turn)(HGLOBAL)) {
    if (HGLOBAL dib = GetRecordDib(list, index))
        if (HGLOBAL turned = turn(dib)) {
            // Exactly one of the two images is freed: the old one once the pane has taken the
            // turned one, or the turned one if the pane refuses it. The image is read through the
            // record but stored through the pane, so the pane must already be set to this record.
            if (SetPaneDib(pane, turned))
                GlobalFree(dib);
            else
                GlobalFree(turned);
        }
    if (HGLOBAL unfiltered = GetRecordUnfilteredDib(list, index))
        if (HGLOBAL turned = turn(unfiltered)) {
            if (SetPaneUnfilteredDib(pane, turned))
                GlobalFree(unfiltered);
            else
                GlobalFree(turned);
        }
}

} // namespace

int ShowRecordInActivePane(HWND viewer, HGLOBAL list, int index) {
    WorkstationContext& c = *Context;
    HWND pane = GetActivePane();
    if (!pane) return 0;
    HGLOBAL previous_list;
    int previous_index;
    const bool had_record = GetPaneRecord(pane, &previous_list, &previous_index) != 0;
    // Read before SetPaneRecord replaces the pane's record. Without a previous record the shape is
    // all zeros, which differs from that of a loaded image.
    const Shape previous = had_record ? shape_of(previous_list, previous_index) : Shape{};
    LoadRecordDib(list, index);
    SetPaneRecord(pane, list, index);

    HGLOBAL dib = GetRecordDib(list, index);
    // Mode 2 turns an upright image on its side, 800 x 1,200 becoming 1,200 x 800, and marks the
    // record. The other modes turn back only marked records that are still wider than high, so an
    // image that was wide from the start is left alone.
    if (c.displayMode == 2 && dib && GetDibWidth(dib) < GetDibHeight(dib)) {
        turn_images(pane, list, index, RotateDibCounterClockwise);
        SetTurnedForBitewing(list, index, 1);
    } else if (c.displayMode != 2 && dib && IsTurnedForBitewing(list, index) &&
               GetDibWidth(dib) > GetDibHeight(dib)) {
        turn_images(pane, list, index, RotateDibClockwise);
        SetTurnedForBitewing(list, index, 0);
    }

    // Taken after the turn, so the comparison and the window placement use the shape as displayed.
    const Shape now = shape_of(list, index);
    if (now == previous) {
        if (c.displayMode == 1) PanoramicComparison = AreBothPanesPanoramic();
    } else {
        // The window's place is stored under the previous record's shape before anything below
        // moves it.
        if (had_record) SaveViewerPos(viewer, c.displayMode, previous.panoramic ? 1 : 0);
        if (c.displayMode == 1) PanoramicComparison = AreBothPanesPanoramic();
        const int landscape = now.width > now.height ? 1 : 0;
        if (RestoreViewerPos(viewer, c.displayMode, landscape, now.panoramic ? 1 : 0)) {
            UserSizingHeight = now.panoramic && !landscape ? 1 : 0;
            NudgeWindowSize(viewer);
            LayoutPaneCaptions(viewer, c.displayMode);
        } else {
            // With no stored place for this mode and shape, the window is fitted to the image.
            FitViewerToImage(viewer, c.displayMode, 0);
        }
    }

    int contrast, brightness, flags, gamma;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    if (flags & radio_info::kFlagFiltered) {
        HGLOBAL working = GetRecordDib(list, index);
        HGLOBAL unfiltered = GetRecordUnfilteredDib(list, index);
        if (working && !unfiltered) {
            // The pane owns the copy once it accepts it; a refused copy is freed here.
            if (HGLOBAL copy = CloneDib(working); copy && !SetPaneUnfilteredDib(pane, copy))
                GlobalFree(copy);
            unfiltered = GetRecordUnfilteredDib(list, index);
        }
        if (working && unfiltered) CopyDibInto(working, unfiltered);
        // The flag is cleared before the palette command is posted; a posted message is handled
        // only after this code has returned to the message loop.
        SetImageAdjustments(list, index, contrast, brightness, flags & ~radio_info::kFlagFiltered,
                            gamma);
        const long side = std::max(GetDibWidth(working), GetDibHeight(working));
        // The longer side picks the command: 1,000 x 750 posts 325, while 900 x 700 posts 122
        // because 900 itself is not above the limit.
        if (const HWND palette = c.paletteWindow; palette && IsWindow(palette))
            PostMessage(palette, WM_COMMAND, side > kLargeImageSide ? 325 : 122, 0);
    }
    ShowOnSensorDisplay(list, index);
    InvalidatePane(pane);
    return 1;
}

// Leaves the pane untouched unless the browser has a usable selection. Work tied to the old image
// is ended first, then the record is switched, and only then are scroll ranges and adjustments
// brought in line with the new one.
void RunShowBrowserSelection(ToolTarget& t) {
    WorkstationContext& c = *Context;
    HWND browser = c.toothBrowserWindow;
    if (!browser || !IsWindow(browser) || !t.viewer) return;
    HWND box = visible_list(browser);
    if (!box) return;
    if (GetFocus() == GetDlgItem(t.viewer, kViewerEntry)) return;
    const LRESULT item = SendMessage(box, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers -1 when nothing is selected.
    if (item < 0) return;
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    // -1 is the list box's error value and 0 means the item carries no reference.
    if (data == 0 || data == -1) return;
    HGLOBAL list;
    int index;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &list, &index);
    // An item that leads to no list closes the viewer; the message is posted, so this function
    // finishes first.
    if (!list) {
        PostMessage(t.viewer, WM_CLOSE, 0, 0);
        return;
    }
    if (IsRecordArchived(list, index)) return;
    if (c.displayMode == 2 && GetRecordKind(list, index) == radio_info::kKindPanoramic) return;

    HWND pane = GetActivePane();
    if (!pane) return;
    StopZoomRect(pane);
    ClearMeasurementsIfMeasuring(pane);
    UpdateDisplayLut(pane, 0, 0, 0, 100);
    // Cycles through 0 to 3, so 3 is followed by 0.
    c.lastImageSlot = static_cast<std::int16_t>((c.lastImageSlot + 1) % 4);
    ShowRecordInActivePane(t.viewer, list, index);
    // Mode 0 needs its scroll ranges and pane layout redone, after the switch, because the new
    // image may differ in size.
    if (c.displayMode == 0) {
        SetViewerScrollRanges(t.viewer);
        LayoutPanes(t.viewer, 0);
    }
    PushPaneAdjustments(pane);
    InvalidateRect(box, nullptr, TRUE);
}
