// The Pentagon dialog: five video stills dragged into a cross of slots,
// saved as a layout named by its date and time in the patient's
// "zwptgon.ptg", loaded again by a double click, deleted and printed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition.h"
#include "app_palette.h"
#include "command_bar.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "frame_drawing.h"
#include "help_context.h"
#include "image_slots.h"
#include "list_item_refs.h"
#include "message_boxes.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "patient_store.h"
#include "pentagon_file.h"
#include "print_options.h"
#include "print_sheets.h"
#include "program_state.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "slot_geometry.h"
#include "store_globals.h"
#include "tooth_browser.h"
#include "uikit32/uikit32.h"
#include "video_binding.h"
#include "video_still_lists.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/time.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

// Index i here, in PentagonLayout::slots and in the geometry's slots means the same place in the
// cross. Changing this order alone would bring the stills of saved layouts back in other places.
constexpr int kSlots[kPentagonSlots] = {1101, 1102, 1103, 1104, 1105};
constexpr int kLayoutList = 1106, kStillList = 117;
constexpr int kSave = IDOK, kPrint = 81, kDelete = 1107, kNew = 1108;
constexpr int kTextureNumber = 49;
constexpr int kHelpId = 147;
constexpr COLORREF kGradientTop = 0xDCDCDC, kGradientBottom = 0xB4B4B4;

// What the slots stand for just now. With newLayout set, a save adds a list entry; otherwise it
// rewrites the entry whose block is current. The block belongs to the layout list as item data, so
// current only borrows it and must be cleared whenever that block is freed.
struct Editing {
    HGLOBAL current; // the item data of the layout last loaded or saved
    int newLayout;
    int modified;
};
Editing Pentagon{HGLOBAL(), 1, 0};

bool alive(HWND window) {
    return window && IsWindow(window);
}

bool card_zero() {
    return CaptureModule && CaptureCardType() == 0;
}

HWND dialog_window() {
    return Context ? HWND(Context->pentagonWindow) : HWND();
}

HWND item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// With newLayout at 0 the next save rewrites the layout in Pentagon.current instead of adding
// another one to the list.
void clear_flags() {
    Pentagon.newLayout = 0;
    Pentagon.modified = 0;
}

HGLOBAL slot_image(HWND slot) {
    HGLOBAL list{};
    int index = 0;
    if (!slot || !GetPaneRecord(slot, &list, &index)) return HGLOBAL();
    return GetRecordDib(list, index);
}

// An empty slot gives 32 zero bytes, which is also how the file marks an empty place. The name is
// copied out while the record is locked, because the record pointer must not be used after
// GlobalUnlock.
PentagonStillName slot_name(HWND slot) {
    HGLOBAL list{};
    int index = 0;
    if (!slot || !GetPaneRecord(slot, &list, &index)) return {};
    const RadioInfo* r = radio_records::LockRecord(list, index);
    if (!r) return {};
    const PentagonStillName name = PentagonNameOf(*r);
    GlobalUnlock(list);
    return name;
}

// All five entries are overwritten, the empty ones too, so a still taken out of its slot also
// disappears from a layout that is saved again.
void write_slot_names(HWND dialog, PentagonLayout& layout) {
    for (int i = 0; i < kPentagonSlots; ++i) {
        const PentagonStillName name = slot_name(item(dialog, kSlots[i]));
        std::memcpy(layout.slots[i], name.data(), name.size());
    }
}

// The block is allocated for use as list item data. Whoever receives it must hand it to add_layout
// or free it.
HGLOBAL layout_block(const PentagonLayout& layout) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof layout);
    if (!block) return block;
    std::memcpy(GlobalLock(block), &layout, sizeof layout);
    GlobalUnlock(block);
    return block;
}

// From here the list owns the block: free_layouts or a deletion in UpdatePentagonList releases it.
// The data is attached at the index LB_ADDSTRING answers, since a sorted list box need not append
// at the end.
void add_layout(HWND list, HGLOBAL block) {
    PentagonLayout layout;
    std::memcpy(&layout, GlobalLock(block), sizeof layout);
    GlobalUnlock(block);
    const std::string text = PentagonLayoutText(layout);
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(block.value));
}

HGLOBAL item_block(HWND list, LRESULT at) {
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data == LB_ERR) return HGLOBAL();
    return HGLOBAL(static_cast<std::uint32_t>(data));
}

// A list box does not free what its item data refers to, so the blocks go before LB_RESETCONTENT.
// Pentagon.current may name one of them and is left alone here; on_init and on_destroy reset it
// after this has run.
void free_layouts(HWND list) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (HGLOBAL block = item_block(list, i)) GlobalFree(block);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
}

// Compares handles and not texts, so two layouts with the same date and time stay distinct. Gives
// -1 when there is no current layout or the list does not hold it.
LRESULT find_current(HWND list) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (Pentagon.current && item_block(list, i) == Pentagon.current) return i;
    return -1;
}

// Must run before ClearPentagonSlots: the save reads the still names from the slots and finds the
// entry to rewrite through Pentagon.current, and clearing wipes both. On any answer but yes the
// modified flag stays set, and the caller goes on to replace the contents.
void ask_to_save(HWND dialog) {
    if (Pentagon.modified && AskYesNo(dialog, IDS_SAVE_NOTE) == 1) SavePentagonFile(dialog, 1);
}

void place(HWND window, const RECT& r) {
    if (window) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Works from the client size, so on_init resizes the dialog first. The print button's rectangle is
// brought from screen to client coordinates as two points; without that button the geometry gets
// an empty rectangle.
void layout_dialog(HWND dialog) {
    RECT client{}, print{};
    GetClientRect(dialog, &client);
    if (HWND button = item(dialog, kPrint)) {
        GetWindowRect(button, &print);
        MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&print), 2);
    }
    const int letter = HIWORD(GetWindowCharSize(dialog, SharedGdi.fonts[kDialogFont]));
    const PentagonGeometry g =
        PentagonSlotLayout(client.right, client.bottom, letter, print, GetSystemMetrics(SM_CYHSCROLL));
    place(item(dialog, kStillList), g.stillList);
    SendDlgItemMessage(dialog, kStillList, LB_SETITEMHEIGHT, 0, g.itemHeight);
    SendDlgItemMessage(dialog, kStillList, LB_SETCOLUMNWIDTH, 142, 0);
    for (int i = 0; i < kPentagonSlots; ++i) place(item(dialog, kSlots[i]), g.slots[i]);
}

// Context is used without a test here, as in the other message helpers: PentagonProc calls them
// only when it is set.
void close_other_windows() {
    WorkstationContext& c = *Context;
    if (alive(c.toothBrowserWindow)) ShowToothBrowser(0);
    if (alive(c.videoToothHistoryWindow)) ToggleToothVideoHistory(0);
    if (alive(c.viewerWindow)) SendMessage(c.viewerWindow, WM_CLOSE, 0, 0);
    if (alive(c.statusWindow)) OpenStatusWindow(0, ToolWindowParent);
    if (alive(c.freeLayoutWindow)) OpenFreeLayoutWindow(0, ToolWindowParent);
}

// The order matters. The window handle is stored first because dialog_window reads it, and the
// display mode is set before UpdatePentagonButtons, which does nothing in another mode. The camera
// window hidden here is shown again by on_destroy.
void on_init(HWND dialog) {
    Context->pentagonWindow = dialog;
    ApplyDialogFonts(dialog, SharedGdi.fonts[kDialogFont]);
    if (HWND camera = GetVideoWindow()) ShowWindow(camera, SW_HIDE);
    close_other_windows();
    SetWindowPos(dialog, HWND(), 0, 0, GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER);
    layout_dialog(dialog);
    LoadPentagonFile(item(dialog, kLayoutList));
    if (HWND stills = item(dialog, kStillList)) {
        FillImageList(stills, 0, 0, 0);
        SendMessage(stills, LB_SETCURSEL, 0, 0);
        SubclassSlotList(stills);
        SetFocus(stills);
    }
    Context->displayMode = static_cast<std::int16_t>(kPentagonDisplayMode);
    // The dialog opens on an empty, unchanged new layout, so the first save adds an entry whatever
    // the file already held.
    Pentagon = {HGLOBAL(), 1, 0};
    UpdatePentagonButtons();
}

// Takes one still out and frees its image, unlike ClearPentagonSlots, which only detaches the
// records. An empty slot is left as it is.
void remove_slot(HWND dialog, HWND slot) {
    HGLOBAL image = slot_image(slot);
    if (!image) return;
    SetPaneDib(slot, HGLOBAL());
    GlobalFree(image);
    SetPaneProp(slot, pane_props::kList, 0);
    SetPaneProp(slot, pane_props::kIndex, 0);
    // Evaluated after the slot is emptied. A new layout with two stills stays modified when one
    // goes and is unmodified when the second goes too, as nothing is left to save. A listed layout
    // counts as modified in both cases, since its entry in the file now differs.
    Pentagon.modified = Pentagon.newLayout ? (AnySlotFilled() ? 1 : 0) : 1;
    RepaintSlotArea(slot);
    UpdatePentagonButtons();
}

// With no listed layout loaded, only the slots are emptied, and the question comes only when there
// are changes to lose. A listed layout is always asked about, then removed from both list and
// file.
void on_delete(HWND dialog) {
    if (Pentagon.newLayout || !Pentagon.current) {
        if (Pentagon.modified && AskYesNo(dialog, IDS_PENTAGON_DELETE) != 1) return;
        ClearPentagonSlots();
    } else {
        if (AskYesNo(dialog, IDS_PENTAGON_DELETE) != 1) return;
        // Comes before ClearPentagonSlots, which sets Pentagon.current to null; without the handle
        // find_current would find no entry to remove. With three layouts listed, the file is
        // rewritten with a count of two.
        SavePentagonFile(dialog, 2);
        ClearPentagonSlots();
        Pentagon.newLayout = 1;
    }
    Pentagon.modified = 0;
    UpdatePentagonButtons();
}

void on_command(HWND dialog, int id, int code) {
    switch (id) {
    case kLayoutList:
        // A single click only selects, so the other notifications of the list are ignored and the
        // slots keep their contents.
        if (code != LBN_DBLCLK) return;
        ask_to_save(dialog);
        ClearPentagonSlots();
        LoadPentagonLayout(dialog);
        UpdatePentagonButtons();
        return;
    case kNew:
        // Saves the old contents while the slots still show them; newLayout is raised only after
        // that, or the save would add a second entry instead of rewriting the loaded one.
        ask_to_save(dialog);
        ClearPentagonSlots();
        Pentagon.newLayout = 1;
        Pentagon.modified = 0;
        UpdatePentagonButtons();
        return;
    case kDelete:
        on_delete(dialog);
        return;
    case kSave:
        SavePentagonFile(dialog, 1);
        UpdatePentagonButtons();
        return;
    case IDCANCEL:
        ask_to_save(dialog);
        Pentagon = {HGLOBAL(), 0, 0};
        EndDialog(dialog, 0);
        return;
    case kPrint:
        PrintCurrentView(dialog);
        SetFocus(dialog);
        return;
    }
}

// WM_DESTROY reaches the dialog while its child windows still exist, so the item data of both
// lists can still be read and released here. The references of the still list are needed to reach
// the records and are therefore freed after the loop over them.
void on_destroy(HWND dialog) {
    if (HWND camera = GetVideoWindow()) ShowWindow(camera, SW_SHOW);
    HWND stills = item(dialog, kStillList);
    UnsubclassSlotList(stills);
    for (int id : kSlots)
        if (HWND slot = item(dialog, id)) {
            // Properties set on a window have to be removed before the window is destroyed.
            RemoveProp(slot, MAKEINTATOM(pane_props::kList));
            RemoveProp(slot, MAKEINTATOM(pane_props::kIndex));
        }
    if (stills) {
        const LRESULT count = SendMessage(stills, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT data = SendMessage(stills, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
            HGLOBAL list{};
            int index = 0;
            GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &list, &index);
            if (RadioInfo* r = radio_records::LockRecord(list, index)) {
                if (r->working_image) GlobalFree(HGLOBAL(r->working_image));
                // The records outlive the dialog's list items, so the field must not keep a freed
                // handle. Zeroing it also means that a record listed twice is freed once.
                r->working_image = 0;
                GlobalUnlock(list);
            }
        }
    }
    if (HWND layouts = item(dialog, kLayoutList)) free_layouts(layouts);
    Pentagon = {HGLOBAL(), 0, 0};
    if (stills) FreeListItemRefs(stills);
    Context->pentagonWindow = HWND();
    Context->displayMode = 0;
}

// PaintPentagonSlot compares in screen coordinates, so the update rectangle is converted first.
// With the client origin at screen (100, 50), a rectangle (0, 0, 200, 100) becomes (100, 50, 300,
// 150). EndPaint comes before the slots, which are painted through device contexts of their own.
void on_paint(HWND dialog) {
    PAINTSTRUCT ps;
    BeginPaint(dialog, &ps);
    RECT paint = ps.rcPaint;
    MapWindowPoints(dialog, HWND(), reinterpret_cast<POINT*>(&paint), 2);
    EndPaint(dialog, &ps);
    for (int id : kSlots)
        if (HWND slot = item(dialog, id)) {
            PaintPentagonSlot(slot, paint);
            DrawSunkenFrameAround(slot);
        }
}

// For the WM_CTLCOLOR messages Windows takes the brush from the dialog procedure's own return
// value, so the brush is returned as well as stored in DWLP_MSGRESULT.
INT_PTR brush_answer(HWND dialog, HDC dc, bool transparent) {
    if (transparent) SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    const auto brush = static_cast<LONG_PTR>(SharedBrush(kButtonFace).value);
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, brush);
    return static_cast<INT_PTR>(brush);
}

// Compares in screen coordinates, as GetWindowRect answers in them. PtInRect leaves out the right
// and bottom edges; null means that the point hit no slot.
HWND slot_under(HWND dialog, POINT client_point) {
    POINT at = client_point;
    ClientToScreen(dialog, &at);
    for (int id : kSlots)
        if (HWND slot = item(dialog, id)) {
            RECT r{};
            GetWindowRect(slot, &r);
            if (PtInRect(&r, at)) return slot;
        }
    return HWND();
}

} // namespace

int OpenPentagonDialog(HWND) {
    // One dialog at a time: a second call while the window is alive answers 0 and opens nothing.
    if (!Context || alive(Context->pentagonWindow)) return 0;
    return static_cast<int>(RunDialog(MainWindows.mouth, PentagonProc, kPentagonTemplate, 0, 0));
}

// Sets the flag only. The Save button follows at the next UpdatePentagonButtons, which the caller
// has to see to.
void MarkPentagonModified() {
    Pentagon.modified = 1;
}

// A slot counts as filled when its record yields an image, not merely when a record is attached to
// it.
bool AnySlotFilled() {
    HWND dialog = dialog_window();
    if (!dialog) return false;
    for (int id : kSlots)
        if (slot_image(item(dialog, id))) return true;
    return false;
}

// Delete needs a listed layout, Save a change and Print at least one image. Call it after each
// change of the flags or slots; none of the setters here does so for itself, except remove_slot.
void UpdatePentagonButtons() {
    HWND dialog = dialog_window();
    if (!Context || Context->displayMode != kPentagonDisplayMode || !alive(dialog)) return;
    EnableWindow(item(dialog, kDelete), Pentagon.current ? TRUE : FALSE);
    EnableWindow(item(dialog, kSave), Pentagon.modified ? TRUE : FALSE);
    EnableWindow(item(dialog, kPrint), AnySlotFilled() ? TRUE : FALSE);
}

// Detaches the records without freeing their images, which stay with the records until on_destroy.
// It also forgets the current layout, so anything that needs Pentagon.current must be done before.
void ClearPentagonSlots() {
    HWND dialog = dialog_window();
    if (dialog)
        for (int id : kSlots)
            if (HWND slot = item(dialog, id)) {
                SetPaneProp(slot, pane_props::kList, 0);
                SetPaneProp(slot, pane_props::kIndex, 0);
                RepaintSlotArea(slot);
            }
    Pentagon.current = HGLOBAL();
}

// The old entries are released first, so loading again does not double the list. A patient without
// a file gets an empty list.
void LoadPentagonFile(HWND list) {
    if (!list || !Context) return;
    free_layouts(list);
    for (const PentagonLayout& layout : ReadPentagonFile(PentagonFilePath(Context->imageFolder)))
        if (HGLOBAL block = layout_block(layout)) add_layout(list, block);
}

// Brings the list up to date before the file is built from it. Mode 2 removes the current entry
// and any other mode rewrites it, but newLayout is tested first and adds an entry whatever the
// mode.
void UpdatePentagonList(HWND list, int mode) {
    HWND dialog = GetParent(list);
    if (Pentagon.newLayout) {
        PentagonLayout layout = NewPentagonLayout();
        write_slot_names(dialog, layout);
        bool any = false;
        // The first byte is enough: a still's name holds at least its extension, as in ".jpg", so
        // only an empty slot starts with a zero. With no name at all nothing is added.
        for (const auto& slot : layout.slots) any = any || slot[0] != 0;
        if (!any) return;
        HGLOBAL block = layout_block(layout);
        if (!block) return;
        Pentagon.current = block;
        add_layout(list, block);
        return;
    }
    // No entry to change, as when nothing was loaded or saved yet, leaves the list as it is.
    const LRESULT at = find_current(list);
    if (at < 0) return;
    if (mode == 2) {
        // The index was looked up beforehand, because the search goes by this handle. The handle
        // is cleared at once, so nothing can reach the freed block through Pentagon.current.
        GlobalFree(Pentagon.current);
        Pentagon.current = HGLOBAL();
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        return;
    }
    auto* layout = static_cast<PentagonLayout*>(GlobalLock(Pentagon.current));
    if (!layout) return;
    // Only the names change. The date and time of the first save stay, so the text in the list
    // still fits the entry.
    write_slot_names(dialog, *layout);
    GlobalUnlock(Pentagon.current);
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                static_cast<LPARAM>(Pentagon.current.value));
}

// Returns 1 only when the file was written. The list is the source of the file: its entries are
// updated first and then all are written out, so the layouts not being edited are carried over
// unchanged.
int SavePentagonFile(HWND dialog, int mode) {
    if (!Context || CurrentPatient.patient.number == 0) {
        clear_flags();
        return 0;
    }
    // For a new layout the flag is worked out afresh from the slots: stills dropped and removed
    // again leave nothing to save.
    if (Pentagon.newLayout) Pentagon.modified = AnySlotFilled() ? 1 : 0;
    // A deletion goes on without any change in the slots; a save without changes leaves the file
    // untouched.
    if (mode != 2 && !Pentagon.modified) {
        clear_flags();
        return 0;
    }
    HWND list = item(dialog, kLayoutList);
    UpdatePentagonList(list, mode);
    PentagonHeader header{};
    // The field holds 16 bits: patient number 70000 is stored as 70000 - 65536 = 4464.
    header.patient = static_cast<std::uint16_t>(CurrentPatient.patient.number);
    std::memcpy(header.name, CurrentPatient.patient.name, sizeof header.name);
    std::memcpy(header.first_name, CurrentPatient.patient.first_name, sizeof header.first_name);
    std::vector<PentagonLayout> layouts;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (HGLOBAL block = item_block(list, i)) {
            std::memcpy(&layouts.emplace_back(), GlobalLock(block), sizeof(PentagonLayout));
            GlobalUnlock(block);
        }
    // Written whole beside the old file and renamed over it, a deleted last
    // layout as a header with no layout: a failure keeps the old file.
    const bool written = WritePentagonFile(Context->imageFolder, header, layouts);
    if (!written) ShowInfoMessage(dialog, IDS_PENTAGON_NOT_SAVED);
    clear_flags();
    return written ? 1 : 0;
}

// Expects cleared slots: a still that is no longer in the list leaves its slot as it was, that is,
// empty. Without a selection nothing changes, the flags included.
void LoadPentagonLayout(HWND dialog) {
    HWND list = item(dialog, kLayoutList);
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    HGLOBAL block = item_block(list, at);
    if (!block) return;
    Pentagon.current = block;
    PentagonLayout layout;
    // Works on a copy, so the block is not kept locked while the images are loaded.
    std::memcpy(&layout, GlobalLock(block), sizeof layout);
    GlobalUnlock(block);
    HWND stills = item(dialog, kStillList);
    const LRESULT count = SendMessage(stills, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < kPentagonSlots; ++i) {
        HWND slot = item(dialog, kSlots[i]);
        for (LRESULT s = 0; s < count && slot; ++s) {
            const LRESULT data = SendMessage(stills, LB_GETITEMDATA, static_cast<WPARAM>(s), 0);
            HGLOBAL records{};
            int index = 0;
            GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &records, &index);
            const RadioInfo* r = radio_records::LockRecord(records, index);
            if (!r) continue;
            const PentagonStillName name = PentagonNameOf(*r);
            GlobalUnlock(records);
            // All 32 bytes count, which works because both names are padded with zeros. "012.jpg"
            // and "012.tif" are different stills. An empty entry matches none, since a still's
            // name never starts with a zero.
            if (std::memcmp(name.data(), layout.slots[i], kPentagonNameSize) != 0) continue;
            LoadSlotImage(slot, records, index, true);
            SetPaneRecord(slot, records, index);
            // The first still of that name wins, and the search starts afresh for the next slot.
            break;
        }
    }
    // Comes last, so the layout counts as unmodified after its slots have been filled.
    clear_flags();
}

// The paint rectangle is in screen coordinates. Answers true only when an image was drawn: a slot
// outside the rectangle is skipped, and an empty one gets just the gradient.
bool PaintPentagonSlot(HWND slot, const RECT& paint) {
    RECT on_screen{}, common{};
    GetWindowRect(slot, &on_screen);
    if (!IntersectRect(&common, &on_screen, &paint)) return false;
    RECT client{};
    GetClientRect(slot, &client);
    HDC dc = GetDC(slot);
    // Drawn over the whole slot first, as the fitted image need not cover all of it.
    fill_rect_Vgradient(dc, &client, kGradientTop, kGradientBottom);
    HGLOBAL image = slot_image(slot);
    const long iw = image ? GetDibWidth(image) : 0, ih = image ? GetDibHeight(image) : 0;
    bool drawn = false;
    if (iw > 0 && ih > 0) {
        const RECT fit = FitVideoThumbnail(client, iw, ih);
        DrawDibScaled(dc, image, 0, 0, iw, ih, fit.left, fit.top, fit.right - fit.left,
                      fit.bottom - fit.top);
        drawn = true;
    }
    ReleaseDC(slot, dc);
    return drawn;
}

// Returns 1 only when the page was sent to be printed; no image, a cancelled choice or the video
// printer alone give 0.
int PrintPentagon(HWND dialog) {
    if (!Context) return 0;
    HCURSOR previous = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    // The page record is shared through Context, so rectangles from an earlier print are wiped
    // first.
    std::memset(&Context->printPage.imageRects, 0, sizeof Context->printPage.imageRects);
    HGLOBAL images[kPentagonSheetImages]{};
    bool any = false;
    for (int i = 0; i < kPentagonSlots; ++i) {
        images[i] = slot_image(item(dialog, kSlots[i]));
        any = any || images[i];
    }
    if (!any) {
        SetCursor(previous);
        return 0;
    }
    RECT box{};
    GetClientRect(item(dialog, kSlots[0]), &box);
    // All five get the client rectangle of the first slot, so the stills share one size whatever
    // their own slots measure.
    for (int i = 0; i < kPentagonSlots; ++i) Context->printPage.imageRects[i] = box;
    const INT_PTR choice = AskPentagonPrintOptions(dialog, &box);
    SetCursor(previous);
    // The choice is a set of bits. When both printers are set the page is printed and the message
    // below is not reached.
    if (choice & print_output::kPagePrinter) {
        PrintPentagonSheet(images, Context->printPage.imageRects, "Pentagon");
        return 1;
    }
    // The sheet of five has no video printer layout: said instead of
    // answering a print that never happened.
    if (choice & print_output::kVideoPrinter) ShowInfoMessage(dialog, IDS_PENTAGON_PAGE_ONLY);
    return 0;
}

INT_PTR PentagonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a context no helper here runs, which is why they can use Context directly.
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE tells Windows to keep the focus that on_init gave to the still list; TRUE would
        // move it to the default control.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_RBUTTONDOWN:
        // Shift with the right button takes the still under the pointer out of its slot; without
        // Shift the click goes on to the common procedure.
        if (wParam & MK_SHIFT) {
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (HWND slot = slot_under(dialog, at)) remove_slot(dialog, slot);
            return TRUE;
        }
        break;
    case WM_PAINT:
        on_paint(dialog);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam == kStillList) {
            DrawVideoListItem(draw);
        } else if (HWND slot = item(dialog, static_cast<int>(wParam))) {
            RECT all{};
            // The slot's whole window rectangle is passed, so the overlap test in
            // PaintPentagonSlot does not skip a visible slot and it is redrawn in full.
            GetWindowRect(slot, &all);
            PaintPentagonSlot(slot, all);
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ActiveDialog = dialog;
            SetHelpContext(2, HELP_CONTEXT, kHelpId);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (card_zero() && GetVideoWindow()) {
            RepaintSlotArea(item(dialog, kSlots[0]));
            InvalidateRect(item(dialog, kStillList), nullptr, FALSE);
        }
        break;
    case WM_DESTROY:
        on_destroy(dialog);
        // Leaves the switch rather than returning, so the common procedure sees the message after
        // the cleanup here.
        break;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return brush_answer(dialog, HDC(static_cast<std::uint32_t>(wParam)), true);
    case WM_CTLCOLORLISTBOX:
        DrawSunkenFrameAround(HWND(static_cast<std::uint32_t>(lParam)));
        return brush_answer(dialog, HDC(static_cast<std::uint32_t>(wParam)), false);
    case WM_CTLCOLORDLG:
        return brush_answer(dialog, HDC(static_cast<std::uint32_t>(wParam)), false);
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        return HandlePaletteMessage(dialog, wParam, message);
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}
