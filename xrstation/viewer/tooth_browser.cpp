// The tooth browser: a column of captioned thumbnails of the selected
// tooth's radiographs (or of all of them) docked beside the viewer. Two
// lists hold the same items: 113 in one column while the dialog is narrow,
// 117 in several columns once it is wide. A double click shows the chosen
// radiograph in the viewer's active pane, or opens the viewer on it.
#include <cstdint>
#include <cstdio>

#include "acquisition.h"
#include "app_palette.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "thumbnail_item.h"
#include "tooth_browser.h"
#include "tooth_browser_place.h"
#include "tooth_numbering.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kByTooth = 102, kByDate = 103, kAllTeeth = 106;
constexpr int kNarrowList = 113, kWideList = 117;
constexpr int kCommandBarBrowserBox = 510;
constexpr int kTextureNumber = 41;
constexpr int kImageToolShowSelection = 1;

bool alive(HWND window) {
    return window && IsWindow(window);
}

// GetWindowCharSize packs the width into the low word and the height into the high word.
SIZE letter_of(HWND dialog) {
    const DWORD size = GetWindowCharSize(dialog, SharedGdi.fonts[kDialogFont]);
    return {LOWORD(size), HIWORD(size)};
}

// IsWindowVisible takes the parent into account, so while the dialog itself is hidden this gives
// the wide list.
HWND visible_list(HWND dialog) {
    HWND narrow = GetDlgItem(dialog, kNarrowList);
    return narrow && IsWindowVisible(narrow) ? narrow : GetDlgItem(dialog, kWideList);
}

HWND other_list(HWND dialog, HWND list) {
    return GetDlgItem(dialog, GetDlgCtrlID(list) == kNarrowList ? kWideList : kNarrowList);
}

// The other list takes the same selection and top index.
void mirror_selection(HWND dialog, HWND from) {
    HWND to = other_list(dialog, from);
    // An index means the same radiograph in both lists because fill() loads them with the same
    // arguments. With nothing selected LB_GETCURSEL gives -1, and LB_SETCURSEL with -1 clears the
    // other list too. Neither message raises LBN_SELCHANGE, so the mirroring does not call itself.
    if (!from || !to) return;
    SendMessage(to, LB_SETCURSEL, SendMessage(from, LB_GETCURSEL, 0, 0), 0);
    SendMessage(to, LB_SETTOPINDEX, SendMessage(from, LB_GETTOPINDEX, 0, 0), 0);
}

// Loads both lists alike, then lets the narrow one decide the selection and top index. A missing
// list is skipped.
void fill(HWND dialog, int by_tooth, int all_teeth) {
    for (int id : {kNarrowList, kWideList}) {
        HWND list = GetDlgItem(dialog, id);
        if (!list) continue;
        // The items' data are handles to references (see on_ok), so they are freed before the list
        // is filled again and the handles are lost.
        FreeListItemRefs(list);
        FillRadioList(list, by_tooth, 0, all_teeth ? 0 : 1, 1);
    }
    mirror_selection(dialog, GetDlgItem(dialog, kNarrowList));
}

void refill(HWND dialog) {
    fill(dialog, IsDlgButtonChecked(dialog, kByTooth) ? 1 : 0,
         IsDlgButtonChecked(dialog, kAllTeeth) ? 1 : 0);
}

void set_caption(HWND dialog) {
    // Two blanks stand for no tooth, and the zeros after them end the text in both branches.
    // Outside the US form quadrant 0 and tooth 5 give "16".
    char caption[8] = "  ";
    if (SelectedTooth.quadrant >= 0 && SelectedTooth.tooth >= 0) {
        if (IsUsEnglish()) {
            FormatToothNumber(SelectedTooth.quadrant, SelectedTooth.tooth, caption);
        } else {
            caption[0] = static_cast<char>('1' + SelectedTooth.quadrant);
            caption[1] = static_cast<char>('1' + SelectedTooth.tooth);
        }
    }
    SetWindowText(dialog, caption);
}

// The item sizes are set before the first fill. That fill takes the selected tooth only, by date;
// when a viewer is open, the posted kAllTeeth command refills the lists with all teeth after
// initialisation.
void on_init(HWND dialog) {
    WorkstationContext& c = *Context;
    MakeToolWindow(dialog);
    ApplyDialogFonts(dialog, SharedGdi.fonts[kDialogFont]);
    set_caption(dialog);
    PlaceToothBrowser(dialog);
    const SIZE letter = letter_of(dialog);
    if (HWND narrow = GetDlgItem(dialog, kNarrowList))
        SendMessage(narrow, LB_SETITEMHEIGHT, 0, letter.cy + 104);
    if (HWND wide = GetDlgItem(dialog, kWideList)) {
        SendMessage(wide, LB_SETITEMHEIGHT, 0, letter.cy + 100);
        // Room for eight letters beside the 84 fixed pixels: a letter 6 wide gives columns of 132.
        SendMessage(wide, LB_SETCOLUMNWIDTH, 8 * letter.cx + 84, 0);
    }
    fill(dialog, 0, 0);
    CheckRadioButton(dialog, kByTooth, kByDate, kByDate);
    for (int id : {kNarrowList, kWideList})
        if (HWND list = GetDlgItem(dialog, id)) SubclassSeriesList(list);
    if (alive(c.viewerWindow)) {
        // With the viewer as owner the browser stays above it and is destroyed with it.
        SetWindowLongPtr(dialog, GWLP_HWNDPARENT, static_cast<LONG_PTR>(c.viewerWindow.value));
        CheckDlgButton(dialog, kAllTeeth, BST_CHECKED);
        PostMessage(dialog, WM_COMMAND, kAllTeeth, 0);
    }
    RECT client{};
    GetClientRect(dialog, &client);
    LayoutToothBrowser(dialog, client.right, client.bottom);
    SetFocus(visible_list(dialog));
}

// Ends without doing anything when no item is selected, the item carries no reference, or its
// record is archived.
void on_ok(HWND dialog) {
    HWND box = visible_list(dialog);
    const LRESULT item = SendMessage(box, LB_GETCURSEL, 0, 0);
    if (item < 0) return;
    const LRESULT data = SendMessage(box, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    if (data == 0 || data == LB_ERR) return;
    HGLOBAL list{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &list, &index);
    if (!list || IsRecordArchived(list, index)) return;
    WorkstationContext& c = *Context;
    if (alive(c.viewerWindow)) {
        // RunImageTool gets the tool's number but not the record found above, which here has only
        // served for the checks.
        RunImageTool(c.viewerWindow, c.paletteWindow, kImageToolShowSelection);
    } else {
        // OpenViewer's argument carries the list alone, so the index has to be in the context
        // before the call.
        c.viewerInitIndex = index;
        OpenViewer(1, ToolWindowParent, static_cast<LPARAM>(list.value));
    }
    mirror_selection(dialog, box);
}

void on_command(HWND dialog, int id, int code, HWND control) {
    switch (id) {
    case IDOK:
        on_ok(dialog);
        return;
    case IDCANCEL:
        PostMessage(dialog, WM_CLOSE, 0, 0);
        if (alive(Context->acquisitionPanelWindow)) SetFocus(Context->acquisitionPanelWindow);
        return;
    case kByTooth:
    case kByDate:
        // Choosing an order also switches to all teeth, so the box is ticked to match what fill()
        // loads.
        CheckDlgButton(dialog, kAllTeeth, BST_CHECKED);
        fill(dialog, id == kByTooth ? 1 : 0, 1);
        SetFocus(visible_list(dialog));
        return;
    case kAllTeeth:
        refill(dialog);
        return;
    case kNarrowList:
    case kWideList:
        if (code == LBN_SELCHANGE) mirror_selection(dialog, control);
        // A double click takes the same path as the OK command, posted so that the list finishes
        // its mouse message first.
        if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
}

// Children still exist during their parent's WM_DESTROY, so this is the last chance to read the
// lists' item data and free the references. The context's handle is cleared at the end.
void on_destroy(HWND dialog) {
    WorkstationContext& c = *Context;
    if (alive(c.commandBarWindow))
        CheckDlgButton(c.commandBarWindow, kCommandBarBrowserBox, BST_UNCHECKED);
    SaveToothBrowserPlace(dialog);
    for (int id : {kNarrowList, kWideList})
        if (HWND list = GetDlgItem(dialog, id)) {
            FreeListItemRefs(list);
            UnsubclassSeriesList(list);
        }
    c.toothBrowserWindow = HWND();
}

// Places `item` with its top-left corner at (x, y) of the dialog's client.
void move_item(HWND dialog, int item, int x, int y) {
    if (HWND child = GetDlgItem(dialog, item))
        SetWindowPos(child, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle in the dialog's client coordinates: its two corners are mapped from the screen as
// two points. A missing item gives an empty rectangle at the origin.
RECT item_rect(HWND dialog, int item) {
    RECT r{};
    if (HWND child = GetDlgItem(dialog, item)) {
        GetWindowRect(child, &r);
        MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void show_list(HWND dialog, int shown, int hidden) {
    if (HWND on = GetDlgItem(dialog, shown)) {
        // Enabled state follows visibility, so the hidden list takes no input.
        EnableWindow(on, TRUE);
        ShowWindow(on, SW_SHOW);
    }
    if (HWND off = GetDlgItem(dialog, hidden)) {
        EnableWindow(off, FALSE);
        ShowWindow(off, SW_HIDE);
    }
}

} // namespace

// Switches lists only when the width has crossed the threshold and the other list is showing, then
// stretches both. With a scroll bar of 17 pixels and letters 6 wide the threshold is 34 + 48 + 80
// = 162: a width of 162 keeps the single column, 163 shows the several columns.
void LayoutToothBrowser(HWND dialog, int width, int height) {
    const SIZE letter = letter_of(dialog);
    const int threshold = 2 * GetSystemMetrics(SM_CXVSCROLL) + 8 * letter.cx + 80;
    HWND narrow = GetDlgItem(dialog, kNarrowList);
    HWND wide = GetDlgItem(dialog, kWideList);
    const bool narrow_showing = narrow && IsWindowVisible(narrow);
    if (width > threshold && narrow_showing) {
        const RECT all = item_rect(dialog, kAllTeeth);
        // In the wide form the two order buttons stand in one row to the right of the all-teeth
        // box. Each is measured after the previous one has moved, so the order of these calls
        // matters.
        move_item(dialog, kByTooth, all.right, all.top);
        const RECT tooth = item_rect(dialog, kByTooth);
        move_item(dialog, kByDate, tooth.right, tooth.top);
        show_list(dialog, kWideList, kNarrowList);
        mirror_selection(dialog, narrow);
    } else if (width <= threshold && wide && IsWindowVisible(wide)) {
        const RECT close = item_rect(dialog, IDCANCEL);
        // In the narrow form the order buttons go to a row of their own under the close button.
        move_item(dialog, kByTooth, close.left, close.bottom);
        const RECT tooth = item_rect(dialog, kByTooth);
        move_item(dialog, kByDate, tooth.right, tooth.top);
        show_list(dialog, kNarrowList, kWideList);
        mirror_selection(dialog, wide);
    }
    // Each list keeps its top-left corner and reaches the client's right and bottom edges: at (4,
    // 40) in a client of 200 x 600 it becomes 196 x 560. The hidden list is sized too, ready for
    // the next switch.
    for (int id : {kNarrowList, kWideList}) {
        const RECT r = item_rect(dialog, id);
        if (HWND list = GetDlgItem(dialog, id))
            SetWindowPos(list, HWND(), 0, 0, width - r.left, height - r.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : {kNarrowList, kWideList, kByTooth, kByDate})
        if (HWND item = GetDlgItem(dialog, id)) InvalidateRect(item, nullptr, TRUE);
}

void ShowToothBrowser(int show) {
    OpenToothBrowser(show, ToolWindowParent, 0);
    // CheckDlgButton sends no click, so setting the box does not come back as another command.
    if (Context && alive(Context->commandBarWindow))
        CheckDlgButton(Context->commandBarWindow, kCommandBarBrowserBox,
                       show ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR ToothBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE tells the dialog manager to leave the focus where on_init put it.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam),
                   HWND(static_cast<std::uint32_t>(lParam)));
        return TRUE;
    case WM_DRAWITEM:
        DrawThumbnailItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CLOSE:
        // A maximised browser is restored first, so that on_destroy saves its normal place.
        if (IsZoomed(dialog)) ShowWindow(dialog, SW_RESTORE);
        OpenToothBrowser(0, ToolWindowParent, 0);
        return TRUE;
    case WM_DESTROY:
        on_destroy(dialog);
        // This case and WM_WINDOWPOSCHANGED leave the switch, so CommonDlgProc sees these messages
        // as well.
        break;
    case WM_WINDOWPOSCHANGED: {
        RECT client{};
        GetClientRect(dialog, &client);
        LayoutToothBrowser(dialog, client.right, client.bottom);
        break;
    }
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        return HandlePaletteMessage(dialog, wParam, message);
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}
