// The Status window's slots: what each shows (window properties 5 and 6),
// the patient record's assignment behind it, its thumbnail in the context's
// thumbnail slots, its paint, its clicks and its drags.
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition.h"
#include "call_log.h"
#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "patient_record.h"
#include "patient_store.h"
#include "radio_images.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "sensor_binding.h"
#include "shared_gdi.h"
#include "status_slots.h"
#include "status_window.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kRadiographBand = 3;
// Hold the point where the button went down, in slot coordinates. WM_MOUSEMOVE measures the drag
// distance from it and hands it to drag_slot as the grip.
constexpr char kDragOriginX[] = "StatusDragX";
constexpr char kDragOriginY[] = "StatusDragY";

// Window properties can be named by an atom in place of a string; this makes the number usable as
// such a name.
LPCSTR prop(UINT atom) {
    return MAKEINTATOM(atom);
}

bool valid_slot(int id) {
    return id >= kFirstStatusSlot && id <= kLastStatusSlot;
}

int slot_id(HWND slot) {
    return slot ? GetDlgCtrlID(slot) : 0;
}

// A list item's record; false for an empty item.
bool item_record(HWND box, LRESULT item, HGLOBAL* list, int* index) {
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return false;
    GetListItemRef(HGLOBAL(std::uint32_t(data)), list, index);
    return bool(*list);
}

// Finds the item by list handle and index together, as an index alone repeats from list to list.
// An empty slot leaves the selection alone. Setting the selection by message does not notify the
// parent, so no selection change is handled as a result.
void select_list_item_of(HWND window, HWND slot) {
    HGLOBAL list{};
    int index = 0;
    if (!StatusSlotImage(slot, &list, &index)) return;
    const HWND box = GetDlgItem(window, kStatusImageList);
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < count; ++item) {
        HGLOBAL l{};
        int i = 0;
        if (!item_record(box, item, &l, &i) || l != list || i != index) continue;
        SendMessage(box, LB_SETCURSEL, WPARAM(item), 0);
        SendMessage(box, LB_SETTOPINDEX, WPARAM(item), 0);
        return;
    }
}

// The vertical gradient; a plain face on a palette screen, where the
// gradient's colours would take palette entries.
void fill_background(HDC dc, const RECT& client) {
    // The plain brush also steps in when the gradient call fails, so the background gets filled
    // either way.
    if (GetDeviceCaps(dc, BITSPIXEL) < 15 ||
        !FillTileGradient(dc, &client, kVerticalGradient, RGB(0xDC, 0xDC, 0xDC), RGB(0xB4, 0xB4, 0xB4)))
        FillRect(dc, &client, SharedBrush(15));
}

// Draws the slot's copy from the context's thumbnail slots, making it first if there is none, so
// freeing that copy is enough to have it rebuilt at the next paint. The image comes first, then
// the background around it, then the frame on top of both.
void paint_slot(HWND slot, HDC dc) {
    RECT client{};
    GetClientRect(slot, &client);
    const int id = slot_id(slot);
    HGLOBAL list{};
    int index = 0;
    bool drawn = false;
    if (valid_slot(id) && StatusSlotImage(slot, &list, &index)) {
        RadioInfo* record = radio_records::LockRecord(list, index);
        if (record && !record->thumbnail) LoadRadioThumbnail(record);
        const bool has_thumbnail = record && record->thumbnail;
        // Unlocked before drawing, as the picture drawn is the context's copy and not the record's
        // own thumbnail. ReplaceStatusThumbnail takes a lock of its own.
        if (record) GlobalUnlock(list);
        if (!has_thumbnail) return; // nothing painted at all
        if (!StatusThumbnail(id)) ReplaceStatusThumbnail(id, list, index);
        HGLOBAL thumb = StatusThumbnail(id);
        long w = thumb ? GetDibWidth(thumb) : 0, h = thumb ? GetDibHeight(thumb) : 0;
        const long sw = client.right, sh = client.bottom;
        // Turns a portrait thumbnail in a landscape slot and the reverse; a square slot or image
        // is left alone. The turned picture replaces the stored one, so the next paint finds the
        // orientations agreeing and does not turn it again. If turning fails, the picture is drawn
        // as it is.
        if (thumb && ((sw > sh && h > w) || (sh > sw && w > h))) {
            if (HGLOBAL turned = RotateDibClockwise(thumb)) {
                FreeStatusThumbnail(id);
                Context->tileThumbs[id - kFirstStatusSlot] = turned;
                thumb = turned;
                std::swap(w, h);
            }
        }
        if (thumb && w > 0 && h > 0) {
            // The longer side fills the slot and the other follows in proportion. A 100 x 80
            // thumbnail in a 120 x 100 slot keeps dw at 120 and gets dh = (80 * 120 + 1) / 100 =
            // 96, leaving a strip 4 pixels high for the background.
            long dw = sw, dh = sh;
            if (h < w)
                dh = (h * sw + 1) / w;
            else
                dw = (w * sh + 1) / h;
            DrawPlainDib(dc, kRadiographBand, thumb, 0, 0, int(w), int(h), 0, 0, int(dw), int(dh));
            const int saved = SaveDC(dc);
            // Takes the picture out of the clip region, so the background does not flash over it.
            // RestoreDC brings the full region back, which the frame needs because it runs over
            // the picture's edge.
            ExcludeClipRect(dc, 0, 0, int(dw), int(dh));
            fill_background(dc, client);
            RestoreDC(dc, saved);
            drawn = true;
        }
    }
    if (!drawn) fill_background(dc, client);
    if (GetProp(slot, prop(kSlotSelectedProperty))) {
        FrameRect(dc, &client, SharedBrush(10));
    } else {
        RECT frame = client;
        --frame.right;
        --frame.bottom;
        DrawFrame3D(dc, &frame, 15, 8);
    }
}

// Moves a radiograph between slots: assignment, thumbnail, monitor picture and window properties
// go together. What the target held before is displaced and not sent back to the source.
void move_to_slot(HWND window, HWND source, int target, HGLOBAL list, int index) {
    const int from = slot_id(source);
    const HWND other = GetDlgItem(window, target);
    // Read from the record, since the source's assignment is cleared in the next step.
    const int number = StatusRecordNumber(list, index);
    SetStatusAssignment(from, 0);
    if (number) SetStatusAssignment(target, number);
    // The target's old thumbnail has to be freed before its place is overwritten. The handle is
    // then moved, not copied, and the source's place is emptied so that two slots do not own and
    // free the same bitmap.
    FreeStatusThumbnail(target);
    Context->tileThumbs[target - kFirstStatusSlot] = StatusThumbnail(from);
    Context->tileThumbs[from - kFirstStatusSlot] = HGLOBAL();
    if (CardModeOn) {
        SendStatusSlotToMonitor(from, HGLOBAL());
        // Sent after the move, when the target's place already holds the picture. One refresh then
        // covers both slots.
        SendStatusSlotToMonitor(target, StatusThumbnail(target));
        DrvRefreshPlanche();
    }
    Context->statusAssignmentsChanged = 1;
    ClearStatusSlotImage(source);
    RemoveProp(source, prop(kSlotSelectedProperty));
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id)
        if (HWND s = GetDlgItem(window, id)) RemoveProp(s, prop(kSlotSelectedProperty));
    SetStatusSlotImage(other, list, index);
    SetProp(other, prop(kSlotSelectedProperty), 1);
    RepaintNow(source);
    RepaintNow(other);
}

// Runs a whole drag within one call: the slot is shown empty while its picture follows the mouse,
// then gets its image back, and the drop is judged last. List and index are kept in locals because
// the properties are cleared meanwhile.
void drag_slot(HWND slot, POINT grip) {
    HGLOBAL list{};
    int index = 0;
    if (!StatusSlotImage(slot, &list, &index)) return;
    const HWND window = GetParent(slot);
    RECT box{};
    GetWindowRect(slot, &box);
    // Captured from the screen before the slot is emptied, as the picture dragged is the slot as
    // the user sees it.
    HBITMAP picture = CaptureScreenRect(&box);
    if (!picture) return;
    const bool selected = bool(GetProp(slot, prop(kSlotSelectedProperty)));
    HCURSOR previous = SetDragCursor();
    ClearStatusSlotImage(slot);
    RepaintNow(slot);
    POINT at{box.left, box.top};
    MapWindowPoints(nullptr, window, &at, 1);
    const LONG style = GetWindowLong(window, GWL_STYLE);
    // With this style, drawing in the parent is clipped away over its child windows, and the
    // dragged picture would vanish behind the slots. The saved style is put back right after the
    // drag.
    SetWindowLong(window, GWL_STYLE, style & ~LONG(WS_CLIPCHILDREN));
    const int dropped = DragBitmapInWindow(window, picture, &at, grip.x, grip.y);
    SetWindowLong(window, GWL_STYLE, style);
    // Put back before the drop is looked at, so a drop outside a slot, or on the slot itself,
    // simply leaves things as they were.
    SetStatusSlotImage(slot, list, index);
    if (selected) SetProp(slot, prop(kSlotSelectedProperty), 1);
    if (dropped) {
        POINT cursor{};
        GetCursorPos(&cursor);
        RECT r{};
        const HWND box_list = GetDlgItem(window, kStatusImageList);
        const int target = StatusSlotAt(window, cursor);
        if (box_list && GetWindowRect(box_list, &r) && PtInRect(&r, cursor)) {
            // Posted, not sent: the command is handled after this function has finished and the
            // slot has its image again.
            PostMessage(window, WM_COMMAND, kStatusEmptySlot, 0);
        } else if (target && target != slot_id(slot)) {
            move_to_slot(window, slot, target, list, index);
        }
    }
    RepaintNow(slot);
    // WM_MOUSEMOVE starts a drag as long as the slot holds the capture, so giving it up keeps the
    // next move from starting another one.
    ReleaseCapture();
    DeleteObject(picture);
    SetCursor(previous);
}

} // namespace

HWND StatusWindow() {
    return Context ? Context->statusWindow : HWND();
}

// UpdateWindow has the window painted before this returns. drag_slot counts on it to show the slot
// empty before the drag begins.
void RepaintNow(HWND window) {
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

int SelectedStatusSlot(HWND window) {
    if (!window) return 0;
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id)
        if (HWND s = GetDlgItem(window, id); s && GetProp(s, prop(kSlotSelectedProperty))) return id;
    return 0;
}

// Leaves at most one slot selected; an id that matches no slot clears the selection. Repainting is
// merely requested, so callers that need it at once call RepaintNow.
void SelectStatusSlot(HWND window, int slotId) {
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) {
        const HWND s = GetDlgItem(window, id);
        if (!s) continue;
        const bool was = bool(GetProp(s, prop(kSlotSelectedProperty)));
        if (id == slotId) {
            SetProp(s, prop(kSlotSelectedProperty), 1);
            InvalidateRect(s, nullptr, TRUE);
        } else if (was) {
            RemoveProp(s, prop(kSlotSelectedProperty));
            InvalidateRect(s, nullptr, TRUE);
        }
    }
}

// Both outputs are written even for an empty slot, as null and 0. The list handle alone decides
// whether there is an image, because an index of 0 cannot be told from a missing property.
bool StatusSlotImage(HWND slot, HGLOBAL* list, int* index) {
    const HGLOBAL l = slot ? HGLOBAL(GetProp(slot, prop(kSlotListProperty))) : HGLOBAL();
    if (list) *list = l;
    if (index) *index = slot ? int(GetProp(slot, prop(kSlotIndexProperty))) : 0;
    return bool(l);
}

void SetStatusSlotImage(HWND slot, HGLOBAL list, int index) {
    if (!slot) return;
    if (!list) {
        ClearStatusSlotImage(slot);
        return;
    }
    SetProp(slot, prop(kSlotListProperty), list);
    SetProp(slot, prop(kSlotIndexProperty), index);
}

void ClearStatusSlotImage(HWND slot) {
    if (!slot) return;
    RemoveProp(slot, prop(kSlotListProperty));
    RemoveProp(slot, prop(kSlotIndexProperty));
}

// The context keeps ownership, and the handle goes stale as soon as the slot's thumbnail is
// replaced, freed or turned by a paint.
HGLOBAL StatusThumbnail(int slotId) {
    if (!Context || !valid_slot(slotId)) return HGLOBAL();
    return Context->tileThumbs[slotId - kFirstStatusSlot];
}

void FreeStatusThumbnail(int slotId) {
    if (!Context || !valid_slot(slotId)) return;
    const HGLOBAL thumb = Context->tileThumbs[slotId - kFirstStatusSlot];
    if (thumb) GlobalFree(thumb);
    // Emptied so that the handle is not freed twice and paint_slot makes a new copy when the slot
    // still has an image.
    Context->tileThumbs[slotId - kFirstStatusSlot] = HGLOBAL();
}

void ReplaceStatusThumbnail(int slotId, HGLOBAL list, int index) {
    if (!Context || !valid_slot(slotId)) return;
    RadioInfo* record = radio_records::LockRecord(list, index);
    // A record that cannot be locked leaves the slot's old thumbnail in place.
    if (!record) return;
    if (!record->thumbnail) LoadRadioThumbnail(record);
    // Copied while the list is locked, since the record lies in the list's memory. The old
    // thumbnail goes after that.
    const HGLOBAL copy = TileThumbnail(record);
    GlobalUnlock(list);
    FreeStatusThumbnail(slotId);
    Context->tileThumbs[slotId - kFirstStatusSlot] = copy;
}

int StatusAssignment(int slotId) {
    // The numbers are stored signed but meant unsigned: 40000 is kept as -25536 and comes back as
    // 40000 through the cast.
    return valid_slot(slotId) ? std::uint16_t(CurrentPatient.full_mouth[slotId - kFirstStatusSlot]) : 0;
}

void SetStatusAssignment(int slotId, int fileNumber) {
    if (!valid_slot(slotId)) return;
    CurrentPatient.full_mouth[slotId - kFirstStatusSlot] = std::int16_t(fileNumber);
    if (Context) Context->statusAssignmentsChanged = 1;
}

// Returns 0 for a missing record as well as for one without a number, so callers that test for 0
// assign neither.
int StatusRecordNumber(HGLOBAL list, int index) {
    RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    if (!record) return 0;
    const int number = std::uint16_t(record->file_number);
    GlobalUnlock(list);
    return number;
}

// The monitor counts positions from 0, so the first slot goes to position 0. Callers send a null
// thumbnail to empty a position, and call DrvRefreshPlanche once after their changes.
void SendStatusSlotToMonitor(int slotId, HGLOBAL thumbnail) {
    if (!Context || !valid_slot(slotId)) return;
    DrvAddDibToStatus(thumbnail, 0, 0, slotId - kFirstStatusSlot, Context->displayLut);
}

int StatusSlotAt(HWND window, POINT screen) {
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) {
        const HWND s = GetDlgItem(window, id);
        RECT r{};
        // Hidden slots are passed over, so a drop cannot land on one that the current layout does
        // not show.
        if (s && IsWindowVisible(s) && GetWindowRect(s, &r) && PtInRect(&r, screen)) return id;
    }
    return 0;
}

// Fills the slots from the patient's stored assignments. If none of them is found in the list, it
// proposes a placement by teeth and stores that as the new assignments. Slots without a match are
// not cleared here.
void RestoreStatusSlots(HWND window) {
    if (!Context || !window) return;
    const HWND box = GetDlgItem(window, kStatusImageList);
    FillRadioList(box, 0, 0, 0, 1);
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    // Entry i belongs to list item i, and items without a record keep 0. MatchSlotAssignments
    // answers with positions in this vector, which is why they serve as item numbers below.
    std::vector<int> numbers(std::size_t(count > 0 ? count : 0), 0);
    for (LRESULT item = 0; item < count; ++item) {
        HGLOBAL list{};
        int index = 0;
        if (item_record(box, item, &list, &index)) numbers[std::size_t(item)] = StatusRecordNumber(list, index);
    }
    const auto found = MatchSlotAssignments(std::span<const std::int16_t, kStatusSlots>(CurrentPatient.full_mouth),
                                            numbers);
    const int selected = SelectedStatusSlot(window);
    bool any = false;
    for (int i = 0; i < kStatusSlots; ++i) {
        const int item = found[std::size_t(i)];
        if (item < 0) continue;
        HGLOBAL list{};
        int index = 0;
        item_record(box, item, &list, &index);
        const int id = kFirstStatusSlot + i;
        ReplaceStatusThumbnail(id, list, index);
        SetStatusSlotImage(GetDlgItem(window, id), list, index);
        if (id == selected) SendMessage(box, LB_SETCURSEL, WPARAM(item), 0);
        any = true;
    }
    // A single match is enough to keep the stored arrangement. The proposal below would otherwise
    // overwrite assignments of a series that is partly filled.
    if (any) return;
    const auto plan = PlanSlotsFromTeeth(Context->layoutMode,
                                         std::span<const std::uint16_t, 32>(Context->xrayCounts));
    for (int i = 0; i < kStatusSlots; ++i) {
        const int key = plan[std::size_t(i)];
        if (key < 0) continue;
        const HGLOBAL list = Context->xrayLists[key];
        // Takes the last radiograph of the list: with a count of 3 the index is 2. This relies on
        // the plan naming keys that have at least one radiograph, as a count of 0 would give -1.
        const int index = Context->xrayCounts[key] - 1;
        const int id = kFirstStatusSlot + i;
        const int number = StatusRecordNumber(list, index);
        if (number) SetStatusAssignment(id, number);
        ReplaceStatusThumbnail(id, list, index);
        SetStatusSlotImage(GetDlgItem(window, id), list, index);
    }
}

// Takes a radiograph out of the slots showing it. The result is 0 without a Status window and 1
// otherwise, even when no slot held the radiograph.
int DetachRadioFromStatus(HGLOBAL list, int index) {
    LogCall("DetachRadioFromStatus " + std::to_string(index));
    const HWND window = StatusWindow();
    if (!window || !IsWindow(window)) return 0;
    const HWND box = GetDlgItem(window, kStatusImageList);
    if (box && SendMessage(box, LB_GETCOUNT, 0, 0) <= 0) FillRadioList(box, 0, 0, 0, 1);
    const int number = StatusRecordNumber(list, index);
    bool emptied = false;
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) {
        const HWND s = GetDlgItem(window, id);
        HGLOBAL l{};
        int i = 0;
        // The search goes on after a match, so a radiograph shown in several slots is removed from
        // them all.
        if (!StatusSlotImage(s, &l, &i) || l != list || i != index) continue;
        ClearStatusSlotImage(s);
        FreeStatusThumbnail(id);
        // The assignment is cleared if it really names this radiograph; one that names another
        // stays.
        if (SameStatusNumber(StatusAssignment(id), number)) SetStatusAssignment(id, 0);
        RepaintNow(s);
        // The monitor's sheet loses the image too, or it would go on
        // showing it in a slot that no longer holds it.
        if (CardModeOn) SendStatusSlotToMonitor(id, HGLOBAL());
        emptied = true;
    }
    if (CardModeOn && emptied) DrvRefreshPlanche();
    return 1;
}

// Puts a radiograph into a slot and takes it out of the slots that held it before. A panoramic or
// unreadable record is not placed, but the slot still receives the click at the end.
void DropRadioOnStatusSlot(HWND slot, HGLOBAL list, int index) {
    const int id = slot_id(slot);
    if (!valid_slot(id) || !Context) return;
    RadioInfo* record = list ? radio_records::LockRecord(list, index) : nullptr;
    const bool place = record && !record->panoramic;
    if (record) GlobalUnlock(list);
    if (place) {
        ReplaceStatusThumbnail(id, list, index);
        const HGLOBAL kept = StatusThumbnail(id);
        // If this slot already shows the same radiograph, DetachRadioFromStatus frees the slot's
        // thumbnail, which would be the copy just made. With the place emptied it finds nothing to
        // free.
        Context->tileThumbs[id - kFirstStatusSlot] = HGLOBAL(); // kept through the detach below
        DetachRadioFromStatus(list, index);
        Context->tileThumbs[id - kFirstStatusSlot] = kept;
        // Has to follow the detach, which clears assignments naming this radiograph, including the
        // one of this slot.
        const int number = StatusRecordNumber(list, index);
        if (number) SetStatusAssignment(id, number);
        Context->statusAssignmentsChanged = 1;
        SetStatusSlotImage(slot, list, index);
    }
    // Imitates a click, so the slot and its list item become selected through the same path as
    // with the mouse. The second message gives up the capture that the first one takes.
    PostMessage(slot, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessage(slot, WM_LBUTTONUP, 0, 0);
}

// Leaves the dragged list and index unused: the image comes from the list's current selection,
// which the last call puts into the selected slot. The target must therefore be selected before
// that call.
void DropListImageOnStatusSlot(HWND window, POINT screen, HGLOBAL, int) {
    if (!SelectedStatusSlot(window)) return;
    const int target = StatusSlotAt(window, screen);
    if (!target) return;
    // Remembered before the selection moves, so that the old slot can be repainted without its
    // selection frame.
    const int previous = SelectedStatusSlot(window);
    FreeStatusThumbnail(target);
    SelectStatusSlot(window, target);
    RepaintNow(GetDlgItem(window, previous));
    RepaintNow(GetDlgItem(window, target));
    // The press already chose the list item (and put it into the slot then
    // selected): the dragged image moves into the target now.
    StatusListSelectionChanged(window);
}

LRESULT StatusSlotProc(HWND slot, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // paint_slot draws the frame inside the client area, so the system border is taken off.
        SetWindowLong(slot, GWL_STYLE, GetWindowLong(slot, GWL_STYLE) & ~LONG(WS_BORDER));
        ClearStatusSlotImage(slot);
        RemoveProp(slot, prop(kSlotSelectedProperty));
        RemoveProp(slot, kDragOriginX);
        RemoveProp(slot, kDragOriginY);
        return 0;
    case WM_LBUTTONDOWN: {
        const HWND window = GetParent(slot);
        SelectStatusSlot(window, slot_id(slot));
        select_list_item_of(window, slot);
        // Read as signed 16-bit values, because coordinates go negative left of or above the slot
        // while it holds the capture: 0xFFFB is -5, not 65531.
        SetProp(slot, kDragOriginX, short(LOWORD(lParam)));
        SetProp(slot, kDragOriginY, short(HIWORD(lParam)));
        // Keeps the moves coming when the mouse leaves the slot, and marks the button as held for
        // WM_MOUSEMOVE.
        SetCapture(slot);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == slot) ReleaseCapture();
        return 0;
    case WM_LBUTTONDBLCLK:
        PostMessage(GetParent(slot), WM_COMMAND, IDOK, 0);
        return 0;
    case WM_MOUSEMOVE: {
        if (GetCapture() != slot) return 0;
        const int x0 = int(GetProp(slot, kDragOriginX)), y0 = int(GetProp(slot, kDragOriginY));
        const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
        // The drag starts beyond half the double-click size in either direction, so small tremors
        // stay a click. With a width of 4 the limit is 2, and a move of 3 pixels starts it.
        if (std::abs(x - x0) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
            std::abs(y - y0) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)
            drag_slot(slot, {x0, y0});
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(slot, &ps);
        paint_slot(slot, dc);
        EndPaint(slot, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids flicker, as paint_slot fills the area
        // around the picture itself.
        return 1;
    case WM_DESTROY:
        // Properties have to be removed before their window is gone. The thumbnail is not freed
        // here, as it belongs to the context and not to the slot window.
        ClearStatusSlotImage(slot);
        RemoveProp(slot, prop(kSlotSelectedProperty));
        RemoveProp(slot, kDragOriginX);
        RemoveProp(slot, kDragOriginY);
        break;
    }
    return DefWindowProc(slot, message, wParam, lParam);
}
