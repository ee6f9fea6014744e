// Dragging thumbnails from the compare and Pentagon dialogs' lists onto
// their image slots, and loading and fitting the slotted images.
#include "image_slots.h"

#include <cstdint>

#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "pane_props.h"
#include "radfiles/radfiles.h"
#include "radio_images.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "video_binding.h"
#include "viewer_window.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Window property that keeps the list's previous window procedure; its presence is also the sign
// that the list is already subclassed.
constexpr char kListProcProperty[] = "SlotListProc";
constexpr int kStillList = 117;
constexpr int kCompareSlots[] = {190, 191, 1303, 1304};
constexpr int kPentagonSlots[] = {1101, 1102, 1103, 1104, 1105};
constexpr int kFourImages = 1311;
constexpr int kNoThumbWidth = 80, kNoThumbHeight = 100;

bool card_zero() {
    return CaptureModule && CaptureCardType() == 0;
}

int mode() {
    return Context ? Context->displayMode : 0;
}

// Calls the procedure saved in the property, so the messages drag_from sends for itself skip
// SlotDragListProc and cannot start a second drag. A list without the property gets the default
// handling.
LRESULT pass_on(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetProp(list, kListProcProperty).value);
    if (!original) return DefWindowProc(list, message, wParam, lParam);
    return CallWindowProc(original, list, message, wParam, lParam);
}

RECT screen_rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT rect_in(HWND dialog, HWND child) {
    RECT r = screen_rect(child);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The visible slot of the current mode under the screen point.
HWND slot_at(HWND dialog, POINT at) {
    // Hidden slots are skipped because they keep their rectangles and would otherwise catch a drop
    // meant for nothing visible. The first id whose screen rectangle holds the point wins.
    auto find = [&](std::initializer_list<int> ids) -> HWND {
        for (int id : ids) {
            HWND slot = GetDlgItem(dialog, id);
            if (!slot || !IsWindowVisible(slot)) continue;
            const RECT r = screen_rect(slot);
            if (PtInRect(&r, at)) return slot;
        }
        return HWND();
    };
    if (mode() == kCompareDisplayMode)
        return Context->videoCompareLayout == kFourImages ? find({190, 191, 1303, 1304})
                                                          : find({190, 191});
    if (mode() == kPentagonDisplayMode) return find({1101, 1102, 1103, 1104, 1105});
    return HWND();
}

// Runs a whole drag inside the button-down message: the list first handles a complete click, the
// caret item then tells which record was pressed, and the drag returns once the thumbnail is
// dropped or given up. Each early return leaves the slots as they were.
LRESULT drag_from(HWND list, WPARAM wParam, LPARAM lParam) {
    if (pass_on(list, LB_GETCOUNT, 0, 0) <= 0) return pass_on(list, WM_LBUTTONDOWN, wParam, lParam);
    // Press and release both go to the list first, so the caret is on the pressed item before it
    // is asked for and the list is not still tracking the mouse when the drag begins.
    pass_on(list, WM_LBUTTONDOWN, wParam, lParam);
    pass_on(list, WM_LBUTTONUP, wParam, lParam);
    const LRESULT caret = pass_on(list, LB_GETCARETINDEX, 0, 0);
    if (caret < 0) return 0;
    RECT item{};
    pass_on(list, LB_GETITEMRECT, static_cast<WPARAM>(caret), reinterpret_cast<LPARAM>(&item));
    // The two corners are mapped as two points; from here on the item, the drag rectangle and the
    // cursor are all in screen coordinates.
    MapWindowPoints(list, HWND(), reinterpret_cast<POINT*>(&item), 2);
    const LRESULT data = pass_on(list, LB_GETITEMDATA, static_cast<WPARAM>(caret), 0);
    if (data == 0 || data == LB_ERR) return 0;
    HGLOBAL records{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &records, &index);
    if (!records || IsRecordArchived(records, index)) return 0;
    const bool video = GetDlgCtrlID(list) == kStillList;
    HGLOBAL thumbnail = GetRecordThumbnail(records, index);
    long tw = thumbnail ? GetDibWidth(thumbnail) : kNoThumbWidth;
    long th = thumbnail ? GetDibHeight(thumbnail) : kNoThumbHeight;
    const int letter = HIWORD(GetWindowCharSize(list, SharedGdi.fonts[kDialogFont]));
    RECT drag{item.left, item.top, item.left + static_cast<LONG>(tw),
              item.top + static_cast<LONG>(th)};
    if ((video && thumbnail) || tw > th) OffsetRect(&drag, 0, letter);
    // Where the button went down: the cursor may have moved on since.
    POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(list, &cursor);
    // A press on the blank part of the list still leaves the caret on some item; this test keeps
    // that item from being dragged.
    if (!PtInRect(&item, cursor)) return 0;
    const int dropped = DragImageThumbnail(list, records, index, &drag, cursor.x - item.left - 2,
                                           cursor.y - item.top - 2);
    pass_on(list, WM_LBUTTONUP, 0, 0);
    if (!dropped) return 0;
    // Read again after the drag: until here the variable holds the press point, while the slot is
    // chosen by the drop point.
    GetCursorPos(&cursor);
    HWND dialog = GetParent(list);
    HWND target = slot_at(dialog, cursor);
    if (!target) return 0;
    if (mode() == kPentagonDisplayMode) MarkPentagonModified();
    LoadSlotImage(target, records, index, video);
    // Must come before SetPaneRecord: afterwards the target itself would match the record and be
    // emptied. A record dropped on a second slot thus moves there instead of showing twice.
    ClearDuplicateSlots(dialog, records, index);
    SetPaneRecord(target, records, index);
    UpdatePentagonButtons();
    return 0;
}

} // namespace

LRESULT SlotDragListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Invalidated before the list paints, so its own paint covers the whole client area and not
    // just the part that was uncovered.
    if (message == WM_PAINT && card_zero()) InvalidateRect(list, nullptr, FALSE);
    if (message == WM_LBUTTONDOWN && !card_zero() && Context) return drag_from(list, wParam, lParam);
    return pass_on(list, message, wParam, lParam);
}

void SubclassSlotList(HWND list) {
    // Subclassing twice would save SlotDragListProc as its own predecessor, and pass_on would then
    // call itself without end.
    if (!list || GetProp(list, kListProcProperty).value) return;
    const LONG_PTR previous =
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SlotDragListProc));
    SetProp(list, kListProcProperty, static_cast<ULONG_PTR>(previous));
}

void UnsubclassSlotList(HWND list) {
    if (!list) return;
    const ULONG_PTR previous = GetProp(list, kListProcProperty).value;
    if (!previous) return;
    // The procedure goes back before the property is removed; in the other order a message in
    // between would miss the list's own handling.
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kListProcProperty);
}

void RepaintSlotArea(HWND slot) {
    HWND dialog = GetParent(slot);
    if (!dialog) return;
    RECT r = rect_in(dialog, slot);
    InflateRect(&r, 2, 2);
    InvalidateRect(dialog, &r, TRUE);
    InvalidateRect(slot, nullptr, TRUE);
}

// Two steps, both keeping proportions with whole-number division. With a client area of 800 x 600
// and a slot at top 100, an image of 1000 x 800 first becomes 621 x 497 (600 - 100 - 3), then 394
// x 315 (800 / 2 - 6). The second step only lowers the height, so the bottom limit still holds.
// Sizes of zero or less are left alone.
void FitSlotSize(HWND slot, long* width, long* height) {
    HWND dialog = GetParent(slot);
    if (!dialog || *width <= 0 || *height <= 0) return;
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT r = rect_in(dialog, slot);
    if (r.top + *height > client.bottom - 3) {
        const long h = client.bottom - r.top - 3;
        *width = *width * h / *height;
        *height = h;
    }
    const long half = client.right / 2 - 6;
    if (*width > half && *width > 0) {
        *height = *height * half / *width;
        *width = half;
    }
}

bool LoadSlotImage(HWND slot, HGLOBAL list, int index, bool isVideo) {
    HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    HGLOBAL image{};
    if (RadioInfo* r = radio_records::LockRecord(list, index)) {
        // The loaded image stays in the record, so a later drop of the same record reuses it
        // without reading the file again.
        if (!r->working_image) {
            if (isVideo) {
                char path[260] = "";
                RecordFilePath(*r, path, sizeof path);
                r->working_image = static_cast<std::uint32_t>(TIFFReadToDIB(path).value);
            } else {
                LoadRadioImage(r);
            }
        }
        image = HGLOBAL(r->working_image);
        GlobalUnlock(list);
    }
    HWND dialog = GetParent(slot);
    if (image && dialog) {
        long w = GetDibWidth(image), h = GetDibHeight(image);
        if (w > 0 && h > 0) {
            FitSlotSize(slot, &w, &h);
            // Marks the slot's old place for repainting before it may move; the call near the end
            // does the same for the new place.
            RepaintSlotArea(slot);
            RECT client{};
            GetClientRect(dialog, &client);
            const RECT r = rect_in(dialog, slot);
            // Slot 190 is set against the dialog's centre line and grows leftwards: with a client
            // width of 800 and a fitted width of 394 its left edge is 6. Other slots keep their
            // left edge.
            const long left = GetDlgCtrlID(slot) == 190 ? client.right / 2 - w : r.left;
            if (mode() == kCompareDisplayMode && Context->videoCompareLayout != kFourImages)
                MoveWindow(slot, left, r.top, w, h, TRUE);
        }
    }
    SetCursor(previous);
    if (!image) return false;
    if (mode() == kCompareDisplayMode) SetPaneProp(slot, kSlotVideoProperty, isVideo ? 1 : 0);
    RepaintSlotArea(slot);
    return true;
}

// A slot matches only when both the list handle and the index agree. Compare mode goes through all
// four ids even when two images are laid out, so hidden slots are emptied too.
void ClearDuplicateSlots(HWND dialog, HGLOBAL list, int index) {
    auto clear = [&](int id) {
        HWND slot = GetDlgItem(dialog, id);
        HGLOBAL shown{};
        int at = 0;
        if (!slot || !GetPaneRecord(slot, &shown, &at) || shown != list || at != index) return;
        SetPaneProp(slot, pane_props::kList, 0);
        SetPaneProp(slot, pane_props::kIndex, 0);
        RepaintSlotArea(slot);
    };
    if (mode() == kCompareDisplayMode)
        for (int id : kCompareSlots) clear(id);
    else if (mode() == kPentagonDisplayMode)
        for (int id : kPentagonSlots) clear(id);
}
