// The full-mouth Status window: the dialog procedure, its variants (20
// slots, 12 enlarged ones, the North-American alternate arrangement), its
// commands, its image list and the acquisition into the selected slot.
#include "status_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "acquired_image.h"
#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "call_log.h"
#include "child_layout.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "help_context.h"
#include "language_code.h"
#include "settings_store.h"
#include "layout_image_list.h"
#include "list_item_refs.h"
#include "radio_listing.h"
#include "frame_drawing.h"
#include "pane_props.h"
#include "new_radiograph.h"
#include "patient_names.h"
#include "patient_record.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_images.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "image_managers.h"
#include "sensor_binding.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "status_slots.h"
#include "store_globals.h"
#include "text_utilities.h"
#include "tooth_numbering.h"
#include "viewer_window.h"
#include "wait_cursor.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr char kPlacementSection[] = "Status";
constexpr char kRadiosSection[] = "Radios";
constexpr int kStatusDisplayMode = 4;
constexpr int kCommandBarButton = 110;
constexpr int kMouthFocusItem = 101;
constexpr int kDialogTexture = 43;
constexpr int kHelpFile = 2;
constexpr int kHelpContextId = 94;
constexpr int kExtraOralSensor = 16;
constexpr int kExtraOralPano = 6;
constexpr int kExtraOralKind = 6;
constexpr int kRadiographBand = 3;

// Set while OnStatusTimer handles an image, so a tick dispatched by a nested message loop cannot
// start on the same image. Each return made after setting it must clear it.
int g_timer_busy = 0;

// The window properties are named by atoms; MAKEINTATOM packs the number into the pointer
// argument, so no string is involved.
LPCSTR prop(UINT atom) {
    return MAKEINTATOM(atom);
}

HWND slot_window(HWND w, int id) {
    return GetDlgItem(w, id);
}

// Tested when the dialog opens, to decide whether the timer starts, and again at each tick,
// because these globals can change while the window is up.
bool timer_wanted() {
    return AcquisitionSessionOpen || SensorType == kExtraOralSensor || PanoType == kExtraOralPano;
}

// Takes 322 x 260 units as the outer size of the window and removes two frame widths and the
// caption. With 483 pixels across and a frame of 4, the base width is 475. ScaleStatusRect divides
// by this result.
SIZE base_client(HWND w) {
    RECT base{0, 0, kStatusBaseWidth, kStatusBaseHeight};
    MapDialogRect(w, &base);
    const int fx = GetSystemMetrics(SM_CXSIZEFRAME), fy = GetSystemMetrics(SM_CYSIZEFRAME);
    return {base.right - 2 * fx, base.bottom - GetSystemMetrics(SM_CYCAPTION) - 2 * fy};
}

// Each entry is converted twice: MapDialogRect turns dialog units into pixels, then the ratio of
// the current client area to the base one is applied. All children are moved in one deferred
// batch, so they change place together.
void place_from_table(HWND w, const StatusTable& table) {
    RECT client{};
    GetClientRect(w, &client);
    const SIZE base = base_client(w);
    HDWP batch = BeginDeferWindowPos(kStatusSlots + 1);
    for (int i = 0; i <= kStatusSlots; ++i) {
        const StatusTableEntry& e = table[std::size_t(i)];
        RECT r{e.x, e.y, e.x + e.width, e.y + e.height};
        MapDialogRect(w, &r);
        r = ScaleStatusRect(r, {client.right, client.bottom}, base);
        const HWND child = i < kStatusSlots ? slot_window(w, kFirstStatusSlot + i) : GetDlgItem(w, kStatusImageList);
        // DeferWindowPos may return a different handle, so the result has to replace the old one
        // before the next call.
        if (child)
            batch = DeferWindowPos(batch, child, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EndDeferWindowPos(batch);
    // Both tables use all 20 slots, so the eight that the 12-slot arrangement hides must be shown
    // again here.
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id)
        if (HiddenInTwelveSlots(id)) ShowWindow(slot_window(w, id), SW_SHOW);
    SetLayoutImageListItemHeight(GetDlgItem(w, kStatusImageList));
}

// Works from the rectangles the slots have now, so they must already stand in the default
// arrangement, either plain or enlarged. The alternate one has to be replaced first, as
// twelve_or_twenty does.
void arrange_twelve(HWND w, bool twelve) {
    std::array<RECT, kStatusSlots> rects{};
    for (int i = 0; i < kStatusSlots; ++i) GetItemRectInParent(w, kFirstStatusSlot + i, &rects[std::size_t(i)]);
    const StatusArrangement a = ArrangeTwelveSlots(rects, twelve);
    for (int i = 0; i < kStatusSlots; ++i) {
        const HWND s = slot_window(w, kFirstStatusSlot + i);
        const RECT& r = a.rects[std::size_t(i)];
        // Hidden slots are placed too, but with the rectangle they already had. That keeps slot
        // 102 usable as the size model when going back to 20.
        SetWindowPos(s, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (HiddenInTwelveSlots(kFirstStatusSlot + i)) ShowWindow(s, a.hidden[std::size_t(i)] ? SW_HIDE : SW_SHOW);
    }
    InvalidateRect(GetDlgItem(w, kStatusImageList), nullptr, TRUE);
}

// Rewrites both bits on each call, so choosing one variant erases the other, and leaves the
// remaining flags alone. The new value goes to the preferences in memory and to the stored
// settings.
void remember_variant_bits(bool twelve, bool alternate) {
    std::uint16_t flags = Prefs.radio_info_flags;
    flags = std::uint16_t(twelve ? flags | kStatusTwelveBit : flags & ~kStatusTwelveBit);
    flags = std::uint16_t(alternate ? flags | kStatusAlternateBit : flags & ~kStatusAlternateBit);
    Prefs.radio_info_flags = flags;
    WriteFlagList(flags, 16, kRadiosSection, "Infos");
}

// WM_SIZE places the children from the recorded layout, so each change of arrangement has to drop
// the old record and take a new one after the children have moved.
void relayout_recorded(HWND w) {
    FreeChildLayout(w);
    RecordChildLayout(w);
    SetLayoutImageListItemHeight(GetDlgItem(w, kStatusImageList));
}

void twelve_or_twenty(HWND w, int command) {
    const int current = int(GetProp(w, prop(kStatusVariantProperty)));
    // With the North American radio buttons, clicking the current one changes nothing. Elsewhere
    // the 12 button alone switches on and off and sends the same id both times, so the command
    // must go through.
    if (command == current && IsNorthAmerican()) return;
    // ArrangeTwelveSlots only adjusts 20-slot rectangles; applied to the alternate ones it would
    // take a wrong model size and wrong anchors.
    if (current == kStatusAlternateButton) place_from_table(w, DefaultStatusTable());
    // The button's check state decides, not the command id, because unchecking the 12 button also
    // arrives as kStatusTwelveButton.
    const bool twelve = IsDlgButtonChecked(w, kStatusTwelveButton) != 0;
    arrange_twelve(w, twelve);
    SetProp(w, prop(kStatusVariantProperty), command);
    remember_variant_bits(twelve, false);
    Context->layoutMode = std::int16_t(twelve ? kStatusTwelve : kStatusTwenty);
    relayout_recorded(w);
    SetFocus(GetDlgItem(w, kStatusImageList));
}

// Needs no return to the default table first: place_from_table sets each rectangle afresh and
// shows the slots hidden by the 12-slot arrangement.
void alternate(HWND w) {
    if (int(GetProp(w, prop(kStatusVariantProperty))) == kStatusAlternateButton) return;
    place_from_table(w, AlternateStatusTable());
    SetProp(w, prop(kStatusVariantProperty), kStatusAlternateButton);
    remember_variant_bits(false, true);
    Context->layoutMode = kStatusAlternate;
    relayout_recorded(w);
    SetFocus(GetDlgItem(w, kStatusImageList));
}

void send_sheet(HWND w) {
    DrvPrepareModePlanche();
    SendStatusToMonitor(w);
    DrvRefreshPlanche();
}

void init_dialog(HWND w) {
    Context->statusWindow = w;
    SetWindowLong(w, GWL_EXSTYLE, GetWindowLong(w, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetCaptionWithPatient(w);
    ApplyDialogFonts(w, SharedFontHandle(kDialogFont));
    SelectStatusSlot(w, kFirstStatusSlot);

    const std::uint16_t flags = Prefs.radio_info_flags;
    // The alternate bit wins over the 12-slot bit. Outside North America an alternate choice opens
    // as 20 slots, and the stored preference is left as it is.
    int v = (flags & kStatusAlternateBit) ? kStatusAlternate : (flags & kStatusTwelveBit) ? kStatusTwelve : kStatusTwenty;
    const bool american = IsNorthAmerican() != 0;
    if (!american && v == kStatusAlternate) v = kStatusTwenty;
    Context->layoutMode = std::int16_t(v);
    if (american) {
        // The 12 button becomes one of three exclusive radio buttons here; in the other case it
        // stays the only choice, set on or off.
        SendMessage(GetDlgItem(w, kStatusTwelveButton), BM_SETSTYLE, BS_AUTORADIOBUTTON, TRUE);
        ShowWindow(GetDlgItem(w, kStatusTwentyButton), SW_SHOW);
        ShowWindow(GetDlgItem(w, kStatusAlternateButton), SW_SHOW);
        CheckDlgButton(w, kStatusTwelveButton, v == kStatusTwelve);
        CheckDlgButton(w, kStatusTwentyButton, v == kStatusTwenty);
        CheckDlgButton(w, kStatusAlternateButton, v == kStatusAlternate);
    } else {
        CheckDlgButton(w, kStatusTwelveButton, (flags & kStatusTwelveBit) ? 1 : 0);
    }

    const HWND list = GetDlgItem(w, kStatusImageList);
    SubclassLayoutImageList(list, DropListImageOnStatusSlot);
    FillRadioList(list, 0, 0, 0, 1);

    // The default table is applied whatever the variant, because the 12-slot arrangement is
    // computed from it. The property follows each step, so it ends on the button of the variant
    // shown.
    place_from_table(w, DefaultStatusTable());
    SetProp(w, prop(kStatusVariantProperty), kStatusTwentyButton);
    if (v == kStatusAlternate) {
        place_from_table(w, AlternateStatusTable());
        SetProp(w, prop(kStatusVariantProperty), kStatusAlternateButton);
    } else if (v == kStatusTwelve) {
        arrange_twelve(w, true);
        SetProp(w, prop(kStatusVariantProperty), kStatusTwelveButton);
    }
    // Recorded once the final variant is in place and before the window position is restored,
    // since a change of size makes WM_SIZE apply this record.
    RecordChildLayout(w);
    SetLayoutImageListItemHeight(list);

    RestoreStatusSlots(w);
    if (CardModeOn) send_sheet(w);

    Context->displayMode = kStatusDisplayMode;
    RestoreWindowPos(w, kPlacementSection);
    RECT r{};
    GetWindowRect(w, &r);
    // Shrinking by one pixel and growing back forces a size change, so the children are laid out
    // even if the restored size equals the current one. SWP_FRAMECHANGED makes the frame follow
    // the tool-window style set above.
    SetWindowPos(w, HWND(), 0, 0, r.right - r.left - 1, r.bottom - r.top - 1,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(w, HWND(), 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (timer_wanted()) SetTimer(w, kStatusTimer, 300, nullptr);
}

// Goes from the selected item to its item data, which holds a reference handle, and from there to
// a record list and index. False means no selection, no usable item data or a null list; callers
// must then ignore the outputs.
bool selected_list_record(HWND w, HGLOBAL* list, int* index) {
    const HWND box = GetDlgItem(w, kStatusImageList);
    const LRESULT item = SendMessage(box, LB_GETCURSEL, 0, 0);
    if (item < 0) return false;
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
    if (data == 0 || data == LB_ERR) return false;
    GetListItemRef(HGLOBAL(std::uint32_t(data)), list, index);
    return bool(*list);
}

void open_selected(HWND w) {
    const int id = SelectedStatusSlot(w);
    if (!id) return;
    // This comes before the slot's image is looked up, so a viewer already open gets the call even
    // when the slot turns out empty.
    if (IsWindow(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
    HGLOBAL list{};
    int index = 0;
    if (!StatusSlotImage(slot_window(w, id), &list, &index)) return;
    if (IsRecordArchived(list, index)) return;
    if (CardModeOn) SendPatientNameToSensor();
    // The viewer receives the list as a parameter but the index through the context, so the index
    // must be set before OpenViewer is called.
    Context->viewerInitIndex = index;
    OpenViewer(1, MainWindows.mouth ? MainWindows.mouth : ToolWindowParent, LPARAM(list.value));
}

// Clears the three things a slot holds, its assignment, its thumbnail and its image reference,
// then repaints it. In card mode a null image is sent for the slot. With no slot selected, only
// the list gets the focus and a repaint.
void empty_selected(HWND w) {
    const int id = SelectedStatusSlot(w);
    if (id) {
        const HWND s = slot_window(w, id);
        SetStatusAssignment(id, 0);
        FreeStatusThumbnail(id);
        ClearStatusSlotImage(s);
        RepaintNow(s);
        Context->statusAssignmentsChanged = 1;
        if (CardModeOn) {
            SendStatusSlotToMonitor(id, HGLOBAL());
            DrvRefreshPlanche();
        }
    }
    const HWND box = GetDlgItem(w, kStatusImageList);
    SetFocus(box);
    InvalidateRect(box, nullptr, TRUE);
}

// Archive marks bring up the radiograph manager first; if it reports success, the list is filled
// again. The window closes whatever the answer.
void close_command(HWND w) {
    if (HasArchiveMarks() && OpenRadiographManager(ToolWindowParent, 0)) {
        FillRadioList(GetDlgItem(w, kStatusImageList), 0, 0, 0, 1);
        if (IsWindow(Context->toothBrowserWindow))
            OpenToothBrowser(0, ToolWindowParent, 0);
    }
    // Posted rather than sent, so this command has returned before the window starts to close.
    PostMessage(w, WM_CLOSE, 0, 0);
}

void on_command(HWND w, int id, int code) {
    switch (id) {
    case IDOK: open_selected(w); break;
    case IDCANCEL: close_command(w); break;
    case kStatusEmptySlot: empty_selected(w); break;
    // The check box needs no state of its own: the repaint makes DrawStatusListItem read it again
    // for each item.
    case kStatusFullImages: {
        const HWND box = GetDlgItem(w, kStatusImageList);
        SetFocus(box);
        InvalidateRect(box, nullptr, TRUE);
        break;
    }
    case kStatusTwelveButton:
    case kStatusTwentyButton: twelve_or_twenty(w, id); break;
    case kStatusAlternateButton: alternate(w); break;
    case kStatusImageList:
        if (code == LBN_SELCHANGE) StatusListSelectionChanged(w);
        // Posting lets the list box finish its notification first. IDOK then opens the image of
        // the selected slot, which the selection change has filled from the list.
        if (code == LBN_DBLCLK) PostMessage(w, WM_COMMAND, IDOK, 0);
        break;
    }
}

// Runs while the child windows still exist, which the clean-up needs: the placement is read from
// the window and the item references from the list box. The window property must also be removed
// before the window is gone.
void on_destroy(HWND w) {
    LogCall("StatusDlgProc destroyed"); // a step of closing the tool windows
    KillTimer(w, kStatusTimer);
    SaveWindowPos(w, kPlacementSection, 1);
    FreeChildLayout(w);
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) FreeStatusThumbnail(id);
    const HWND box = GetDlgItem(w, kStatusImageList);
    UnsubclassLayoutImageList(box);
    FreeLayoutImageListWorkingImages(box);
    if (CardModeOn) SendPatientNameToSensor();
    if (MainWindows.mouth) SetFocus(GetDlgItem(MainWindows.mouth, kMouthFocusItem));
    if (HWND bar = Context->commandBarWindow) CheckDlgButton(bar, kCommandBarButton, 0);
    FreeListItemRefs(box);
    RemoveProp(w, prop(kStatusVariantProperty));
    // Cleared last, so the context does not keep a handle to a destroyed window.
    Context->statusWindow = HWND();
}

// The fitted size of a w x h image in a room, aspect kept.
SIZE fitted(long w, long h, long room_w, long room_h) {
    // An empty image or room gives 0 x 0, which the caller does not draw, and the divisions below
    // never see a zero.
    if (w <= 0 || h <= 0 || room_w <= 0 || room_h <= 0) return {0, 0};
    // Fits the width first and falls back to the height. An 800 x 600 image in a 100 x 60 room
    // gives 100 x 75, too high, so it becomes 80 x 60. Small images are enlarged the same way.
    long fw = room_w, fh = h * room_w / w;
    if (fh > room_h) {
        fh = room_h;
        fw = w * room_h / h;
    }
    return {int(fw), int(fh)};
}

} // namespace

// Puts the chosen list record into the selected slot, and does nothing if either is missing.
// Assignment, thumbnail and image reference are all updated, since the monitor and the slot's own
// painting draw on different ones.
void StatusListSelectionChanged(HWND w) {
    const int id = SelectedStatusSlot(w);
    HGLOBAL list{};
    int index = 0;
    if (!id || !selected_list_record(w, &list, &index)) return;
    const int number = StatusRecordNumber(list, index);
    // Detaching comes before the new assignment is written, so it cannot act on that one.
    DetachRadioFromStatus(list, index);
    // Number 0 is not stored, because a zero assignment stands for an empty slot.
    if (number) SetStatusAssignment(id, number);
    ReplaceStatusThumbnail(id, list, index);
    if (CardModeOn) {
        SendStatusSlotToMonitor(id, StatusThumbnail(id));
        DrvRefreshPlanche();
    }
    const HWND s = slot_window(w, id);
    SetStatusSlotImage(s, list, index);
    RepaintNow(s);
    Context->statusAssignmentsChanged = 1;
}

void DrawStatusListItem(HWND w, const DRAWITEMSTRUCT* item) {
    if (!item) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // Windows sends item -1 when the list box is empty, so there is only a focus rectangle to draw
    // and no item data to read.
    if (item->itemID == UINT(-1)) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
        return;
    }
    HGLOBAL records{};
    int index = 0;
    GetListItemRef(HGLOBAL(std::uint32_t(item->itemData)), &records, &index);
    RadioInfo* record = records ? radio_records::LockRecord(records, index) : nullptr;
    if (!record) return;
    const bool full = IsDlgButtonChecked(w, kStatusFullImages) != 0;
    // Images are loaded on first drawing and their handles stay in the record for later ones. If
    // the full image does not load, the thumbnail is drawn instead.
    if (full && !record->working_image) LoadRadioImage(record);
    if (!record->thumbnail) LoadRadioThumbnail(record);
    const HGLOBAL image(full && record->working_image ? record->working_image : record->thumbnail);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int colour = selected ? 2 : kBlack, shadow = selected ? 10 : kWhite;
    FillRect(dc, &r, SharedBrush(kButtonFace));
    HGDIOBJ old = SelectObject(dc, SharedFontHandle(kDialogFont));
    const int line = int(HIWORD(GetDcCharSize(dc, SharedFontHandle(kDialogFont)))) + 2;
    // Leaves one line of text free above and below the image, the upper one for the date and
    // tooth. The image is centred across the room but starts at its top.
    const RECT room{r.left + 2, r.top + line, r.right - 2, r.bottom - line};
    const long iw = image ? GetDibWidth(image) : 0, ih = image ? GetDibHeight(image) : 0;
    const SIZE size = fitted(iw, ih, room.right - room.left, room.bottom - room.top);
    if (size.cx > 0 && size.cy > 0) {
        const int x = room.left + (room.right - room.left - size.cx) / 2;
        DrawPlainDib(dc, kRadiographBand, image, 0, 0, int(iw), int(ih), x, room.top, int(size.cx), int(size.cy));
    }
    char date[13] = {};
    // Ten characters go into a zeroed buffer of 13, so the text is terminated. Date and tooth are
    // copied because the record pointer must not be used after the unlock below.
    std::memcpy(date, record->date, 10);
    DateToLocalOrder(date);
    char tooth[8] = {record->tooth[0], record->tooth[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    GlobalUnlock(records);
    SetBkMode(dc, TRANSPARENT);
    RECT top{r.left + 3, r.top + 1, r.right - 3, r.top + line};
    DrawShadowText(dc, date, int(std::strlen(date)), &top, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, colour, shadow);
    DrawShadowText(dc, tooth, int(std::strlen(tooth)), &top, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX, colour, shadow);
    RECT frame = r;
    // The right and bottom of a RECT lie outside it, so the frame is pulled in by one pixel to
    // stay within the item.
    --frame.right;
    --frame.bottom;
    DrawFrame3D(dc, &frame, WORD(colour), WORD(shadow));
    SelectObject(dc, old);
    // The last item clears the room below it.
    const HWND box = item->hwndItem;
    if (box && LRESULT(item->itemID) + 1 == SendMessage(box, LB_GETCOUNT, 0, 0)) {
        RECT below{r.left, r.bottom, r.right, r.bottom + (r.bottom - r.top)};
        FillRect(dc, &below, SharedBrush(kButtonFace));
    }
}

// For each assigned slot, looks for the first list item with the same number and sends its
// thumbnail, loading it only if the slot has none yet. A slot without a matching item is skipped.
// Callers in card mode prepare the sheet before and refresh it after, as send_sheet does.
int SendStatusToMonitor(HWND w) {
    WaitCursor wait;
    const HWND box = GetDlgItem(w, kStatusImageList);
    const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
    for (int id = kFirstStatusSlot; id <= kLastStatusSlot; ++id) {
        const int assignment = StatusAssignment(id);
        if (!assignment) continue;
        for (LRESULT item = 0; item < count; ++item) {
            const LRESULT data = SendMessage(box, LB_GETITEMDATA, WPARAM(item), 0);
            if (data == 0 || data == LB_ERR) continue;
            HGLOBAL list{};
            int index = 0;
            GetListItemRef(HGLOBAL(std::uint32_t(data)), &list, &index);
            if (!SameStatusNumber(assignment, StatusRecordNumber(list, index))) continue;
            if (!StatusThumbnail(id)) ReplaceStatusThumbnail(id, list, index);
            SendStatusSlotToMonitor(id, StatusThumbnail(id));
            break;
        }
    }
    return 1;
}

void OnStatusTimer(HWND w) {
    // A tick does something only when an image is waiting, none is being handled and an
    // acquisition source is still in use.
    if (!Context || g_timer_busy || !AcquiredImagePending || !timer_wanted()) return;
    g_timer_busy = 1;
    WorkstationContext& c = *Context;
    // Read once at the start: the turn, the assignment and the move to the next slot must all
    // concern the same slot.
    const int selected = SelectedStatusSlot(w);
    const SlotTurn turn = selected ? StatusSlotTurn(selected, Prefs.upper_arch, Prefs.lower_arch,
                                                    Prefs.left_orientation, Prefs.right_orientation)
                                   : SlotTurn{false, false};
    // On failure the pending flag is not touched here, so a later tick tries again as long as it
    // stays set.
    if (!TakeAcquiredImage(0, turn.halfTurn, turn.mirror, c.acquiredDib)) {
        g_timer_busy = 0;
        return;
    }
    // An extra-oral image of the phosphor-plate link or the panoramic
    // device: its own files are gone already, so it is stored, in no slot.
    const bool extra_oral = c.acquiredExtraOral && (SensorType == kExtraOralSensor || PanoType == kExtraOralPano);
    const int kind = extra_oral ? kExtraOralKind : AcquiredImageKind();
    // Cleared before saving, so that the null tests further down can tell that no new record was
    // stored.
    c.currentRecordList = HGLOBAL();
    if (c.acquiredDib) SaveNewRadiograph(kind);
    // The handle is read again after the save and freed only if still set. Handle and sizes are
    // then reset so nothing points to the freed image.
    if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
    Context->acquiredDib = HGLOBAL();
    Context->acquiredWidth = Context->acquiredHeight = 0;
    if (Prefs.beep) MessageBeep(MB_ICONASTERISK);
    const HWND box = GetDlgItem(w, kStatusImageList);
    FillRadioList(box, 0, 0, 0, 1);
    InvalidateRect(box, nullptr, TRUE);
    // With no slot selected, or for an extra-oral image, the radiograph is stored and listed but
    // no slot changes and the selection does not advance.
    if (selected && !extra_oral) {
        const HGLOBAL list = Context->currentRecordList;
        const int index = Context->currentRecordIndex;
        const int number = list ? StatusRecordNumber(list, index) : 0;
        const HWND s = slot_window(w, selected);
        if (number) {
            SetStatusAssignment(selected, number);
            ReplaceStatusThumbnail(selected, list, index);
            Context->statusAssignmentsChanged = 1;
        }
        if (list) SetStatusSlotImage(s, list, index);
        // The selection is a property on the slot window, so it is removed here and set on the
        // next slot below; both are repainted to show the move. After 120 the selection returns to
        // 101.
        RemoveProp(s, prop(kSlotSelectedProperty));
        RepaintNow(s);
        if (CardModeOn) {
            send_sheet(w);
            Context->monitorLive = 0;
            DrvSetMonitorSource(0);
        }
        const int next = NextStatusSlot(selected);
        SetProp(slot_window(w, next), prop(kSlotSelectedProperty), 1);
        RepaintNow(slot_window(w, next));
    }
    // Cleared before the sensor is armed again; clearing it afterwards could wipe out the signal
    // of the next exposure.
    AcquiredImagePending = 0;
    LastAcquisitionTest = 0;
    // The sensor is armed again for the next slot, as after the viewer's
    // store; without it the series would stop after its first exposure.
    if (AcquisitionSessionOpen) DrvStartRVGAcquiry();
    g_timer_busy = 0;
}

// Messages that return here are finished; those that break, and the ones not listed, go on to
// CommonDlgProc.
INT_PTR StatusDlgProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(w);
        return TRUE;
    case WM_COMMAND:
        on_command(w, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kStatusTimer) OnStatusTimer(w);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kStatusImageList) {
            DrawStatusListItem(w, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_SIZE:
        // A minimized window has no client area to speak of, so laying the children out then would
        // collapse them.
        if (wParam != SIZE_MINIMIZED) {
            ApplyChildLayout(w);
            SetLayoutImageListItemHeight(GetDlgItem(w, kStatusImageList));
        }
        break;
    case WM_WINDOWPOSCHANGING:
        // The WINDOWPOS is passed by pointer, so the proposed size can be changed before Windows
        // applies it.
        KeepStatusAspect(w, reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_NCLBUTTONDOWN:
        NoteSizingHitTest(int(wParam));
        break;
    case WM_ERASEBKGND:
        PaintDialogTexture(w, HDC(std::uint32_t(wParam)), kDialogTexture);
        // A dialog procedure's return value only says that the message was handled. The answer
        // itself, 1 for a background already erased, has to go through DWL_MSGRESULT.
        SetWindowLong(w, DWL_MSGRESULT, 1);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkColor(HDC(std::uint32_t(wParam)), SharedGdi.colours[kButtonFace]);
        // The colour messages are an exception: the brush is returned directly instead of through
        // DWL_MSGRESULT.
        return INT_PTR(SharedGdi.brushes[kButtonFace].value);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ActiveDialog = w;
            SetHelpContext(kHelpFile, HELP_CONTEXT, kHelpContextId);
        } else {
            SetHelpContext(kHelpFile, 3, 0);
        }
        break;
    case WM_CLOSE:
        // The timer stops first, so no new tick is generated while the window is closing.
        // WM_DESTROY stops it again for the case where the window is destroyed without WM_CLOSE.
        KillTimer(w, kStatusTimer);
        OpenStatusWindow(0, MainWindows.mouth);
        return TRUE;
    case WM_DESTROY:
        on_destroy(w);
        break;
    }
    return CommonDlgProc(w, message, wParam, lParam);
}
