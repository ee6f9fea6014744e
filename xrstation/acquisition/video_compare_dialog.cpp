// The video compare dialog: the patient's radiographs and video stills in
// two thumbnail lists across the top of the screen, dragged onto two or four
// image slots below to be seen side by side and printed.
#include <cstdint>

#include "acquisition.h"
#include "app_palette.h"
#include "command_bar.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "display_drawing.h"
#include "frame_drawing.h"
#include "help_context.h"
#include "image_slots.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "radio_lists.h"
#include "shared_gdi.h"
#include "slot_geometry.h"
#include "store_globals.h"
#include "thumbnail_item.h"
#include "tooth_browser.h"
#include "video_binding.h"
#include "video_still_lists.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kRadioList = 113, kStillList = 117;
// The order matters: the two-image layout uses the first two entries and the four-image layout all
// of them, so loops run over the first slot_count entries.
constexpr int kSlots[] = {190, 191, 1303, 1304};
constexpr int kTwoImages = 1310, kFourImages = 1311;
constexpr int kPrint = 81, kUnused1 = 1305, kUnused2 = 1306;
constexpr int kFocusProperty = 4;
constexpr int kTextureNumber = 49;
constexpr int kHelpId = 147;
constexpr int kRadiographBand = 3;

bool alive(HWND window) {
    return window && IsWindow(window);
}

// Asks CaptureCardType, which answers -1 while no library is bound; VideoCardType would be 0 then
// and look like card 0.
bool card_zero() {
    return CaptureModule && CaptureCardType() == 0;
}

HWND item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

int slot_count(int choice) {
    // Any value other than the four-image choice counts as two images.
    return choice == kFourImages ? 4 : 2;
}

void place(HWND window, const RECT& r) {
    if (window) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Measures what the layout depends on: client area, character size of the dialog font, bottom of
// the close button and height of a scroll bar. The dialog must have its final size by then.
// Without a close button its bottom counts as 0.
CompareGeometry geometry_of(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    const DWORD size = GetWindowCharSize(dialog, SharedGdi.fonts[kDialogFont]);
    RECT close{};
    if (HWND button = item(dialog, IDCANCEL)) {
        // GetWindowRect answers in screen coordinates, so both corners are mapped into the
        // dialog's client area.
        GetWindowRect(button, &close);
        MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&close), 2);
    }
    return CompareLayout(client.right, client.bottom, SIZE{LOWORD(size), HIWORD(size)},
                         close.bottom, GetSystemMetrics(SM_CYHSCROLL));
}

void layout_lists(HWND dialog) {
    const CompareGeometry g = geometry_of(dialog);
    place(item(dialog, kRadioList), g.radioList);
    place(item(dialog, kStillList), g.stillList);
    SendDlgItemMessage(dialog, kRadioList, LB_SETITEMHEIGHT, 0, g.itemHeight);
    SendDlgItemMessage(dialog, kStillList, LB_SETITEMHEIGHT, 0, g.itemHeight);
    SendDlgItemMessage(dialog, kRadioList, LB_SETCOLUMNWIDTH, g.radioColumn, 0);
    SendDlgItemMessage(dialog, kStillList, LB_SETCOLUMNWIDTH, g.stillColumn, 0);
}

// Closes the tool windows that are still alive before the dialog covers the screen. It uses
// Context unchecked; VideoCompareProc gets here only when it is set.
void close_other_windows() {
    WorkstationContext& c = *Context;
    if (alive(c.toothBrowserWindow)) ShowToothBrowser(0);
    if (alive(c.videoToothHistoryWindow)) ToggleToothVideoHistory(0);
    if (alive(c.viewerWindow)) SendMessage(c.viewerWindow, WM_CLOSE, 0, 0);
    if (alive(c.statusWindow)) OpenStatusWindow(0, ToolWindowParent);
    if (alive(c.freeLayoutWindow)) OpenFreeLayoutWindow(0, ToolWindowParent);
}

void fill_lists(HWND dialog) {
    if (HWND radios = item(dialog, kRadioList)) {
        FillRadioList(radios, 0, 0, 0, 1);
        SendMessage(radios, LB_SETCURSEL, 0, 0);
        // The subclassing here and on the still list is undone in on_destroy.
        SubclassSlotList(radios);
    }
    if (HWND stills = item(dialog, kStillList)) {
        FillImageList(stills, 0, 0, 0);
        SendMessage(stills, LB_SETCURSEL, 0, 0);
        SubclassSlotList(stills);
    }
}

void init_slots(HWND dialog) {
    // Only slots 190 and 191 get properties 1 to 6 preset to 0; on_destroy removes the same set.
    for (int id : {190, 191})
        if (HWND slot = item(dialog, id))
            for (int key = 1; key <= 6; ++key) SetPaneProp(slot, key, 0);
    HDC screen = GetDC(HWND());
    // The depth test lets through 16 bits, for example, but not 8, 24 or 32.
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(HWND(), screen);
    // Kept as it was: a list handle of 1 names no record, the slot stays empty.
    if (bits != 8 && bits <= 23 && !card_zero())
        if (HWND slot = item(dialog, 191)) SetPaneProp(slot, pane_props::kList, 1);
}

// The order counts: the dialog takes the full screen before anything is measured, and the slots
// are reset before the focus is set. displayMode comes last, and until then ClearCompareSlots does
// nothing.
void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedGdi.fonts[kDialogFont]);
    if (HWND camera = GetVideoWindow()) ShowWindow(camera, SW_HIDE);
    close_other_windows();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(dialog, HWND(), 0, 0, w, h, SWP_NOZORDER);
    Context->videoCompareLayout = kTwoImages;
    layout_lists(dialog);
    SwitchCompareLayout(dialog, kTwoImages);
    EnableWindow(item(dialog, kUnused1), FALSE);
    EnableWindow(item(dialog, kUnused2), FALSE);
    CheckRadioButton(dialog, kTwoImages, kFourImages, kTwoImages);
    fill_lists(dialog);
    init_slots(dialog);
    // The list reports the focus through LBN_SETFOCUS, which marks slot 190 in property 4. If
    // init_slots ran later, it would wipe that mark.
    SetFocus(item(dialog, kRadioList));
    Context->displayMode = static_cast<std::int16_t>(kCompareDisplayMode);
}

// Exactly one of the two slots carries a 1: slot 190 goes with the radiograph list, slot 191 with
// the still list.
void set_focus_slot(HWND dialog, int radios, int stills) {
    SetPaneProp(item(dialog, 190), kFocusProperty, static_cast<ULONG_PTR>(radios));
    SetPaneProp(item(dialog, 191), kFocusProperty, static_cast<ULONG_PTR>(stills));
}

void on_command(HWND dialog, int id, int code) {
    switch (id) {
    case kTwoImages:
    case kFourImages: {
        const int old = Context->videoCompareLayout;
        // Choosing the present layout again returns early, so the images in the slots stay.
        if (old == id) return;
        SwitchCompareLayout(dialog, id);
        // Clearing for both the old and the new choice covers the larger set in either direction:
        // from four to two, the old choice empties 1303 and 1304, which the new one would leave
        // filled.
        ClearCompareSlots(dialog, old);
        ClearCompareSlots(dialog, id);
        Context->videoCompareLayout = id;
        return;
    }
    case kStillList:
        if (code == LBN_SELCHANGE) InvalidateRect(item(dialog, kStillList), nullptr, FALSE);
        if (code == LBN_SETFOCUS) set_focus_slot(dialog, 0, 1);
        return;
    case kRadioList:
        if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        if (code == LBN_SETFOCUS) set_focus_slot(dialog, 1, 0);
        return;
    case kPrint:
        PrintCurrentView(dialog);
        SetFocus(dialog);
        return;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return;
    }
}

// Runs on WM_DESTROY, when the child controls still exist, so lists and slots can be reached by
// id. It takes back what on_init and activation set up, then frees the images and list data.
void on_destroy(HWND dialog) {
    WorkstationContext& c = *Context;
    HWND stills = item(dialog, kStillList), radios = item(dialog, kRadioList);
    if (HWND camera = GetVideoWindow()) {
        if (card_zero()) {
            VideoUnregisterWindow(stills);
            VideoUnregisterWindow(item(dialog, 191));
            LockToolWindows(0);
        }
    }
    UnsubclassSlotList(radios);
    UnsubclassSlotList(stills);
    // Pairs with on_init, which hid the camera window for the time of the dialog.
    if (HWND camera = GetVideoWindow()) ShowWindow(camera, SW_SHOW);
    for (int i = 0; i < slot_count(c.videoCompareLayout); ++i) {
        HWND slot = item(dialog, kSlots[i]);
        HGLOBAL list{};
        int index = 0;
        if (!slot || !GetPaneRecord(slot, &list, &index)) continue;
        if (HGLOBAL image = GetRecordDib(list, index)) {
            // The slot's DIB is set to null before the record's DIB is freed, so a slot holding
            // that handle is not left with one to freed memory.
            SetPaneDib(slot, HGLOBAL());
            GlobalFree(image);
        }
        RemoveProp(slot, MAKEINTATOM(kSlotVideoProperty));
    }
    // Windows expects a window's properties to be removed before it is destroyed. This comes after
    // the loop above, which still asks the slots for their records.
    for (int id : {190, 191})
        if (HWND slot = item(dialog, id))
            for (int key = 1; key <= 6; ++key) RemoveProp(slot, MAKEINTATOM(key));
    if (radios) FreeListItemRefs(radios);
    if (stills) FreeListItemRefs(stills);
    c.displayMode = 0;
}

// BeginPaint and EndPaint serve only to get the damaged area and mark it as painted; the images
// are then drawn through each slot's own DC. The area is mapped to screen coordinates because
// PaintCompareSlot compares it with the slot's screen rectangle.
void on_paint(HWND dialog) {
    PAINTSTRUCT ps;
    BeginPaint(dialog, &ps);
    RECT paint = ps.rcPaint;
    MapWindowPoints(dialog, HWND(), reinterpret_cast<POINT*>(&paint), 2);
    EndPaint(dialog, &ps);
    for (int id : kSlots)
        if (HWND slot = item(dialog, id); slot && IsWindowVisible(slot))
            PaintCompareSlot(slot, paint);
}

// Answers the colour messages with the button face brush, both as return value and in
// DWLP_MSGRESULT. Static controls also get a transparent text background.
INT_PTR brush_answer(HWND dialog, HDC dc, bool transparent) {
    if (transparent) SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    const auto brush = static_cast<LONG_PTR>(SharedBrush(kButtonFace).value);
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, brush);
    return static_cast<INT_PTR>(brush);
}

} // namespace

void OpenVideoCompareDialog(HWND) {
    if (!Context) return;
    // The window passed in is not used: the mouth window is the parent.
    RunDialog(MainWindows.mouth, VideoCompareProc, kVideoCompareTemplate, 0, 0);
}

// Only moves, shows and hides the slots. The records in them and Context->videoCompareLayout are
// left to the caller.
void SwitchCompareLayout(HWND dialog, int choice) {
    const CompareGeometry g = geometry_of(dialog);
    if (choice == kFourImages) {
        for (int i = 0; i < 4; ++i) {
            place(item(dialog, kSlots[i]), g.four[i]);
            ShowWindow(item(dialog, kSlots[i]), SW_SHOW);
        }
    } else {
        place(item(dialog, 190), g.two[0]);
        place(item(dialog, 191), g.two[1]);
        ShowWindow(item(dialog, 1303), SW_HIDE);
        ShowWindow(item(dialog, 1304), SW_HIDE);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

// Empties the filled slots of a layout by zeroing their list handle and index, then repaints their
// area. The image memory is not freed here.
void ClearCompareSlots(HWND dialog, int choice) {
    if (!Context || Context->displayMode != kCompareDisplayMode) return;
    for (int i = 0; i < slot_count(choice); ++i) {
        HWND slot = item(dialog, kSlots[i]);
        HGLOBAL list{};
        int index = 0;
        if (!slot || !GetPaneRecord(slot, &list, &index)) continue;
        SetPaneProp(slot, pane_props::kList, 0);
        SetPaneProp(slot, pane_props::kIndex, 0);
        RepaintSlotArea(slot);
    }
}

// Draws the slot's image as large as fits with its proportions kept, and answers false when
// nothing was drawn: no record, no usable image, or a slot outside the painted area, which is
// given in screen coordinates.
bool PaintCompareSlot(HWND slot, const RECT& paint) {
    HGLOBAL list{};
    int index = 0;
    if (!GetPaneRecord(slot, &list, &index)) return false;
    HGLOBAL image = GetRecordDib(list, index);
    const long iw = image ? GetDibWidth(image) : 0, ih = image ? GetDibHeight(image) : 0;
    if (iw <= 0 || ih <= 0) return false;
    RECT on_screen{}, common{};
    GetWindowRect(slot, &on_screen);
    if (!IntersectRect(&common, &on_screen, &paint)) return false;
    RECT client{};
    GetClientRect(slot, &client);
    long w = client.right, h = client.bottom;
    // Cross-multiplying compares the proportions without fractions. In a slot of 400 by 400, an
    // image of 1000 by 800 gives 400000 > 320000, so the full width is kept and the height becomes
    // 320; one of 800 by 1000 keeps the height and gets width 320.
    if (iw * client.bottom > ih * client.right)
        h = ih * client.right / iw;
    else
        w = iw * client.bottom / ih;
    const int id = GetDlgCtrlID(slot);
    const bool right_aligned =
        Context && Context->videoCompareLayout == kFourImages && (id == 190 || id == 1303);
    // An image 320 wide in a slot of 400 starts at 80 when right-aligned, otherwise at 0.
    const int x = right_aligned ? static_cast<int>(client.right - w) : 0;
    HDC dc = GetDC(slot);
    // A slot marked as video is drawn as it is; a radiograph goes through the adjustments kept for
    // its record.
    if (GetPaneProp(slot, kSlotVideoProperty)) {
        DrawDibScaled(dc, image, 0, 0, iw, ih, x, 0, w, h);
    } else {
        int contrast = 0, brightness = 0, flags = 0, gamma = 100;
        GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
        DrawImageDib(dc, kRadiographBand, contrast, brightness, flags, gamma, image, 0, 0, iw, ih,
                     x, 0, w, h);
    }
    ReleaseDC(slot, dc);
    return true;
}

INT_PTR VideoCompareProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE tells the dialog manager that on_init has set the focus itself; TRUE would let it
        // choose the control.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_PAINT:
        on_paint(dialog);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam == kRadioList)
            DrawThumbnailItem(draw);
        else if (wParam == kStillList)
            DrawVideoListItem(draw);
        else if (HWND slot = item(dialog, static_cast<int>(wParam))) {
            RECT all{};
            // The slot's whole screen rectangle is passed as the painted area, so a draw request
            // repaints the complete image.
            GetWindowRect(slot, &all);
            PaintCompareSlot(slot, all);
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // With card 0 and an open camera window, each activation registers slot 191 and the
            // still list with the capture library and locks the tool windows; on_destroy reverses
            // this.
            if (card_zero() && GetVideoWindow()) {
                VideoRegisterWindow(item(dialog, 191), 0);
                VideoRegisterWindow(item(dialog, kStillList), 0);
                LockToolWindows(1);
            }
            ActiveDialog = dialog;
            SetHelpContext(2, HELP_CONTEXT, kHelpId);
        }
        break;
    case WM_WINDOWPOSCHANGED:
        if (card_zero() && GetVideoWindow()) {
            RepaintSlotArea(item(dialog, 191));
            InvalidateRect(item(dialog, kStillList), nullptr, FALSE);
        }
        break;
    case WM_DESTROY:
        on_destroy(dialog);
        break;
    case WM_ERASEBKGND:
        // Window and GDI handles carry only 32 significant bits, also on 64-bit Windows, so the
        // cast loses nothing.
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return brush_answer(dialog, HDC(static_cast<std::uint32_t>(wParam)), true);
    case WM_CTLCOLORLISTBOX:
        // The list's colour request doubles as the moment to redraw the frame around it.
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
