// The tooth browser's lists are subclassed: a thumbnail dragged from them
// lands on an image pane, a right click opens the export popup for the
// radiograph under the cursor, and the popup's commands run here. The
// list's own procedure is kept in a property of the list.
#include <cstdint>
#include <cstdlib>

#include "acquisition.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "image_export.h"
#include "pane_props.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "tooth_browser.h"
#include "viewer.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "win/list_box.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kStatusMode = 4, kFreeLayoutMode = 7;
constexpr UINT kShowSelectionCommand = 1;

// Client coordinates of the latest left press, shared by the subclassed lists:
// SeriesListSubclassProc sets it and on_drag_move measures from it.
POINT DragStartPoint;

// Calls the list's own procedure directly, so the list box and button messages sent from this code
// do not enter SeriesListSubclassProc again. DefWindowProc steps in while the property is not set.
LRESULT pass_on(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetProp(list, kSeriesListProcProperty).value);
    if (!original) return DefWindowProc(list, message, wParam, lParam);
    return CallWindowProc(original, list, message, wParam, lParam);
}

// The record of an item, false when the item holds none.
bool item_record(HWND list, LRESULT item, HGLOBAL* records, int* index) {
    const LRESULT data = pass_on(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    // Zero marks an item without a record, and LB_ERR an item number the list does not know.
    if (data == 0 || data == LB_ERR) return false;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), records, index);
    return *records != HGLOBAL();
}

// An empty list gives -1, which the drag and the right press both take as nothing to act on.
LRESULT caret_item(HWND list) {
    if (pass_on(list, LB_GETCOUNT, 0, 0) <= 0) return -1;
    return pass_on(list, LB_GETCARETINDEX, 0, 0);
}

int letter_height(HWND list) {
    return HIWORD(GetWindowCharSize(list, SharedGdi.fonts[kDialogFont]));
}

LRESULT on_drag_move(HWND list, WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The drag waits until the pointer has left the double-click distance on at least one axis.
    // With a distance of 4 a move of (3, -3) is ignored and one of (4, 0) goes on.
    if (std::abs(at.x - DragStartPoint.x) < GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(at.y - DragStartPoint.y) < GetSystemMetrics(SM_CYDOUBLECLK))
        return 0;
    const LRESULT item = caret_item(list);
    if (item < 0) return 0;
    // The list is told the button is up, which ends its own handling of the press before the drag
    // takes the mouse capture.
    pass_on(list, WM_LBUTTONUP, wParam, lParam);
    // The drag runs over the list's client area: the thumbnail's rectangle
    // is kept in the list's coordinates and mapped to the screen once dropped.
    RECT r{};
    pass_on(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    HGLOBAL records{};
    int index = 0;
    if (!item_record(list, item, &records, &index)) return 0;
    HGLOBAL thumbnail = GetRecordThumbnail(records, index);
    if (!thumbnail) return 0;
    const LONG tw = GetDibWidth(thumbnail), th = GetDibHeight(thumbnail);
    RECT image{r.left, r.top, r.left + tw, r.top + th};
    // A thumbnail wider than high starts one text line plus 2 pixels lower, 18 pixels for letters
    // 16 high.
    if (th < tw) OffsetRect(&image, 0, letter_height(list) + 2);
    if (!PtInRect(&image, at)) return 0;
    // On return the rectangle has the scaled size and the dropped position, while tw and th still
    // hold the thumbnail's full size; ThumbnailDropPoint is given both.
    if (!DragImageThumbnail(list, records, index, &image, at.x - image.left - 2,
                            at.y - image.top - 2))
        return 0;
    // A RECT is mapped as its two corner points, hence the count of 2.
    MapWindowPoints(list, HWND(), reinterpret_cast<POINT*>(&image), 2);
    const POINT drop = ThumbnailDropPoint(image, tw, th);
    HWND target = PaneFromPoint(drop.x, drop.y, 0);
    if (!target) return 0;
    // The press lands on the target where the image's corner was dropped.
    POINT corner{image.left, image.top};
    ScreenToClient(target, &corner);
    const LPARAM press = MAKELPARAM(corner.x, corner.y);
    // The click is sent, not posted, so the target has finished with it before the mode is read
    // and the record handed over. The corner can lie outside the target, which makes its
    // coordinates negative.
    SendMessage(target, WM_LBUTTONDOWN, MK_LBUTTON, press);
    SendMessage(target, WM_LBUTTONUP, 0, press);
    const int mode = Context ? Context->displayMode : 0;
    // A free layout tile and a Status slot take the radiograph themselves.
    if (mode == kFreeLayoutMode) {
        DropRadioOnTile(target, records, index);
        return 0;
    }
    if (mode == kStatusMode) {
        DropRadioOnStatusSlot(target, records, index);
        return 0;
    }
    // In the other modes the list's parent gets a command, posted so that it runs after this mouse
    // message has been dealt with.
    PostMessage(GetParent(list), WM_COMMAND, kShowSelectionCommand, 0);
    return 0;
}

LRESULT on_right_press(HWND list, WPARAM wParam, LPARAM lParam) {
    if (caret_item(list) < 0) return 0;
    // A left click is played to the list first, so that the item under the cursor becomes the
    // selection read on the next line.
    pass_on(list, WM_LBUTTONDOWN, wParam, lParam);
    pass_on(list, WM_LBUTTONUP, wParam, lParam);
    const LRESULT selected = pass_on(list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return pass_on(list, WM_RBUTTONDOWN, wParam, lParam);
    RECT r{};
    pass_on(list, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&r));
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HGLOBAL records{};
    int index = 0;
    // The selection may be an item that is not under the cursor, for instance after a press below
    // the last one; no menu opens then.
    if (!PtInRect(&r, at) || !item_record(list, selected, &records, &index)) return 0;
    // This must be set before the menu opens: the WM_COMMAND that follows carries only the command
    // number, not the record.
    ExportRecord = {records, index};
    POINT screen = at;
    ClientToScreen(list, &screen);
    ShowExportMenu(list, screen);
    return pass_on(list, WM_RBUTTONDOWN, wParam, lParam);
}

} // namespace

// Picks the point of the dropped image that decides which pane is hit. A 100 x 100 thumbnail uses
// its centre, a 160 x 120 one the point 50 right and 40 down from the corner, a 120 x 160 one 40
// right and 50 down. A square of 120 or more counts as upright.
POINT ThumbnailDropPoint(const RECT& r, LONG width, LONG height) {
    if (width < 120 && height < 120) return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (height < width) return {r.left + 50, r.top + 40};
    return {r.left + 40, r.top + 50};
}

LRESULT SeriesListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        DragStartPoint = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        break;
    case WM_MOUSEMOVE:
        // While the left button is down the list's own procedure does not get the moves, whether
        // or not a drag starts.
        if (wParam & MK_LBUTTON) return on_drag_move(list, wParam, lParam);
        break;
    case WM_RBUTTONDOWN:
        if (wParam & MK_RBUTTON) return on_right_press(list, wParam, lParam);
        break;
    case WM_COMMAND:
        if (IsExportCommand(LOWORD(wParam))) {
            RunExportCommand(list, LOWORD(wParam));
            return 0;
        }
        break;
    }
    return pass_on(list, message, wParam, lParam);
}

void SubclassSeriesList(HWND list) {
    // A second subclassing would store SeriesListSubclassProc as the original procedure, and
    // pass_on would then call itself without end.
    if (!list || GetProp(list, kSeriesListProcProperty).value) return;
    const LONG_PTR previous = SetWindowLongPtr(list, GWLP_WNDPROC,
                                               reinterpret_cast<LONG_PTR>(SeriesListSubclassProc));
    SetProp(list, kSeriesListProcProperty, static_cast<ULONG_PTR>(previous));
}

void UnsubclassSeriesList(HWND list) {
    if (!list) return;
    const ULONG_PTR previous = GetProp(list, kSeriesListProcProperty).value;
    if (!previous) return;
    // The procedure is put back before the property goes, because pass_on needs the property for
    // as long as messages still arrive here. A second call finds no property and does nothing.
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kSeriesListProcProperty);
}
