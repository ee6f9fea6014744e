// The tooth video history: a modeless tool window listing the stills of the
// selected tooth (or of all teeth) as thumbnails; Enter or a double click
// makes the chosen still the current one and shows it in the camera or
// stored-still window. The command bar's check box 511 follows it.
#include <cstdint>
#include <string>

#include "acquisition.h"
#include "app_palette.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "tooth_numbering.h"
#include "video_binding.h"
#include "video_still_lists.h"
#include "video_stills.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// The two order buttons must keep neighbouring numbers: CheckRadioButton in on_init treats the
// span from kByNumber to kByDate as one group.
constexpr int kByNumber = 102, kByDate = 103, kAllTeeth = 106;
constexpr int kStillList = 113;
constexpr int kTextureNumber = 65;
constexpr int kColumnWidth = 140;
// Holds the list's original window procedure; its presence also marks the list as subclassed.
constexpr char kListProcProperty[] = "VideoHistoryListProc";

// The kept handles can outlast their windows, so a non-null value alone proves nothing.
bool alive(HWND window) {
    return window && IsWindow(window);
}

// Registering a window with the library is bound for card 0 only, so registering, withdrawing and
// the repaint on moving all depend on this test.
bool card_zero() {
    return CaptureModule && CaptureCardType() == 0;
}

// Passes each message on to the procedure stored in the property. Without the property, as in the
// moment between the two steps of subclass_list, the default handling takes over.
LRESULT CALLBACK history_list_proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetProp(list, kListProcProperty).value);
    if (!original) return DefWindowProc(list, message, wParam, lParam);
    return CallWindowProc(original, list, message, wParam, lParam);
}

void subclass_list(HWND list) {
    // A second pass would store history_list_proc as its own original, and each message would then
    // call itself without end.
    if (!list || GetProp(list, kListProcProperty).value) return;
    const LONG_PTR previous =
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&history_list_proc));
    SetProp(list, kListProcProperty, static_cast<ULONG_PTR>(previous));
    // The context's copy has its lowest bit set and so may differ from the real address. Calls and
    // the later restoring use the property instead.
    Context->videoHistoryListProc = std::uint32_t(previous) | 1u;
}

void unsubclass_list(HWND list) {
    if (!list) return;
    const ULONG_PTR previous = GetProp(list, kListProcProperty).value;
    if (!previous) return;
    // The old procedure goes back before the property is removed; the other way round, messages in
    // between would bypass the list box's own handling.
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kListProcProperty);
    Context->videoHistoryListProc = 0;
}

// Gives back the item references of the old contents before the list is filled again. The last
// argument of FillImageList is the reverse of all_teeth: 0 lists all teeth, 1 only the selected
// one. The position it returns is selected only when the list has items.
void fill(HWND dialog, int by_number, int all_teeth) {
    HWND list = GetDlgItem(dialog, kStillList);
    if (!list) return;
    FreeListItemRefs(list);
    const int position = FillImageList(list, by_number, 0, all_teeth ? 0 : 1);
    if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

void focus_list(HWND dialog) {
    if (HWND list = GetDlgItem(dialog, kStillList)) SetFocus(list);
}

// Runs inside the creation call, before ShowToothVideoHistory has stored the new window in the
// context, so these steps must work from the dialog handle they are given.
void on_init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedGdi.fonts[kDialogFont]);
    MakeToolWindow(dialog);
    SetWindowText(dialog,
                  VideoHistoryCaption(SelectedTooth.quadrant, SelectedTooth.tooth).c_str());
    const int font_height = HIWORD(GetWindowCharSize(dialog, SharedGdi.fonts[kDialogFont]));
    if (HWND list = GetDlgItem(dialog, kStillList)) {
        SendMessage(list, LB_SETCOLUMNWIDTH, kColumnWidth, 0);
        // Room for two lines of text and 102 pixels for the thumbnail and its margins: a font
        // height of 16 gives 2 * 16 + 102 = 134.
        SendMessage(list, LB_SETITEMHEIGHT, 0, 2 * font_height + 102);
    }
    RestoreWindowPos(dialog, kVideoHistorySection);
    // By date and for the selected tooth only; the radio button checked next must agree with the
    // first 0.
    fill(dialog, 0, 0);
    CheckRadioButton(dialog, kByNumber, kByDate, kByDate);
    subclass_list(GetDlgItem(dialog, kStillList));
    focus_list(dialog);
}

// The selected still becomes the current one and is shown unless archived.
void show_selected(HWND dialog) {
    HWND box = GetDlgItem(dialog, kStillList);
    const LRESULT item = SendMessage(box, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers LB_ERR, which is -1, when nothing is selected.
    if (item < 0) return;
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    // The item data is a handle leading to a still list and an index in it. Neither 0 nor LB_ERR
    // is such a handle, so both stop here.
    if (data == 0 || data == LB_ERR) return;
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &list, &index);
    if (!list) return;
    // Set before the archive test, so an archived still also becomes the current one and the
    // panel's properties command applies to it, although it is not shown.
    Context->currentStillList = list;
    Context->currentStillIndex = static_cast<std::int16_t>(index);
    if (IsRecordArchived(list, index)) return;
    const RadioInfo* locked = radio_records::LockRecord(list, index);
    if (!locked) return;
    // A copy is taken so that the list can be unlocked before ShowStoredStill runs; the locked
    // pointer must not be used after that.
    const RadioInfo record = *locked;
    GlobalUnlock(list);
    ShowStoredStill(record);
}

void on_command(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK:
        show_selected(dialog);
        return;
    case IDCANCEL:
        // A maximised window is restored first, so that on_destroy saves the position of the
        // window at its normal size.
        if (IsZoomed(dialog)) ShowWindow(dialog, SW_RESTORE);
        ShowToothVideoHistory(0, ToolWindowParent);
        return;
    case kByNumber:
    case kByDate:
        // Choosing an order also switches to all teeth: the check box is set to match the 1 passed
        // to fill. The all-teeth box below works the other way and keeps the chosen order.
        CheckDlgButton(dialog, kAllTeeth, BST_CHECKED);
        fill(dialog, id == kByNumber ? 1 : 0, 1);
        focus_list(dialog);
        return;
    case kAllTeeth:
        fill(dialog, IsDlgButtonChecked(dialog, kByNumber) ? 1 : 0,
             IsDlgButtonChecked(dialog, kAllTeeth) ? 1 : 0);
        return;
    case kStillList:
        // Posted rather than called, so that the list box finishes handling the double click
        // before the still is shown and windows change.
        if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
}

// WM_DESTROY reaches the dialog while its child windows still exist, so the list's references can
// still be read and freed here. The list is then withdrawn from the library and gets its own
// window procedure back last.
void on_destroy(HWND dialog) {
    WorkstationContext& c = *Context;
    int shown = 0;
    if (alive(c.commandBarWindow)) {
        CheckDlgButton(c.commandBarWindow, kCommandBarVideoHistory, BST_UNCHECKED);
        shown = IsDlgButtonChecked(c.commandBarWindow, kCommandBarVideoHistory) ? 1 : 0;
    }
    SaveWindowPos(dialog, kVideoHistorySection, shown);
    HWND list = GetDlgItem(dialog, kStillList);
    if (list) FreeListItemRefs(list);
    if (card_zero() && list) VideoUnregisterWindow(list);
    unsubclass_list(list);
}

// For the colour messages the dialog manager takes the brush from the return value itself, so
// returning TRUE here would be wrong. The brush is a shared one and must not be deleted by the
// caller.
INT_PTR dialog_brush(HWND dialog, HDC dc) {
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    const auto brush = static_cast<LONG_PTR>(SharedBrush(kButtonFace).value);
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, brush);
    return static_cast<INT_PTR>(brush);
}

} // namespace

// Quadrant and tooth count from 0, and a negative value means none. Quadrant 0 and tooth 5 give
// "16"; quadrant -1 and tooth 2 give " 3". In US English a single number stands for both, so a
// missing part leaves the whole caption blank; the same tooth is passed to FormatToothNumber as 1
// and 6.
std::string VideoHistoryCaption(int quadrant, int tooth) {
    if (IsUsEnglish()) {
        if (quadrant < 0 || tooth < 0) return "  ";
        char text[8] = "";
        FormatToothNumber(quadrant + 1, tooth + 1, text);
        return text;
    }
    std::string caption(2, ' ');
    if (quadrant >= 0) caption[0] = static_cast<char>('1' + quadrant);
    if (tooth >= 0) caption[1] = static_cast<char>('1' + tooth);
    return caption;
}

// At most one window is kept in the context. Opening again only brings the living one to the top,
// without refilling it or changing its owner. The result is null after closing or when the dialog
// could not be created.
HWND ShowToothVideoHistory(int open, HWND owner) {
    if (!Context) return HWND();
    // The context's field lies unaligned: it is read and written by value.
    const HWND kept = Context->videoToothHistoryWindow;
    if (!open) {
        // DestroyWindow returns only after on_destroy has run, so the position is saved and the
        // list released before the field is cleared. The field is cleared even if the window was
        // already gone.
        if (alive(kept)) DestroyWindow(kept);
        Context->videoToothHistoryWindow = HWND();
        return HWND();
    }
    if (alive(kept)) {
        BringWindowToTop(kept);
        return kept;
    }
    const HWND made = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(kVideoHistoryTemplate), owner,
                                           ToothVideoHistoryProc, 0);
    Context->videoToothHistoryWindow = made;
    if (made) ShowWindow(made, SW_SHOW);
    return made;
}

void ToggleToothVideoHistory(int check) {
    if (!Context) return;
    // Closing already clears the check box through on_destroy; on opening it is the step after
    // this one that sets it.
    ShowToothVideoHistory(check, Context->commandBarWindow);
    if (alive(Context->commandBarWindow))
        CheckDlgButton(Context->commandBarWindow, kCommandBarVideoHistory,
                       check ? BST_CHECKED : BST_UNCHECKED);
}

// Cases that end in break are also passed to CommonDlgProc, while those that return are finished
// here. Without a context everything goes to CommonDlgProc, since the helpers above use the
// context unchecked.
INT_PTR ToothVideoHistoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE keeps the focus that on_init gave to the list; TRUE would let the dialog manager
        // move it to its default control.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        if (IsZoomed(dialog)) ShowWindow(dialog, SW_RESTORE);
        ShowToothVideoHistory(0, ToolWindowParent);
        return TRUE;
    case WM_SIZE:
        // The list keeps its top left corner and is stretched to the right and bottom edges. In a
        // client area of 400 by 300, a list at 10, 60 becomes 390 by 240.
        if (HWND list = GetDlgItem(dialog, kStillList)) {
            RECT r{};
            GetWindowRect(list, &r);
            POINT top_left{r.left, r.top};
            ScreenToClient(dialog, &top_left);
            RECT client{};
            GetClientRect(dialog, &client);
            MoveWindow(list, top_left.x, top_left.y, client.right - top_left.x,
                       client.bottom - top_left.y, TRUE);
        }
        return TRUE;
    case WM_SETFOCUS:
        focus_list(dialog);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // The list is announced to the library at each activation, not once at creation;
            // on_destroy withdraws it.
            if (card_zero()) VideoRegisterWindow(GetDlgItem(dialog, kStillList), 0);
            ActiveDialog = dialog;
            SetHelpContext(2, HELP_CONTEXT, 1);
        }
        break;
    case WM_MOVE:
        if (card_zero())
            if (HWND list = GetDlgItem(dialog, kStillList)) InvalidateRect(list, nullptr, TRUE);
        break;
    case WM_DESTROY:
        on_destroy(dialog);
        break;
    case WM_DRAWITEM:
        DrawVideoListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ERASEBKGND:
        // Windows handles carry only 32 significant bits, so narrowing wParam loses nothing.
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORDLG:
        return dialog_brush(dialog, HDC(static_cast<std::uint32_t>(wParam)));
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        return HandlePaletteMessage(dialog, wParam, message);
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}
