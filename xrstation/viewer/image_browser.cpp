// The all-images browser (template 749). Opening it closes the viewer, the
// Status and the free layout windows, and a selection change closes the
// viewer again, so that the viewer opens fresh from the browser's choice.
#include "image_browser.h"

#include <cstdint>

#include "acquisition.h"
#include "app_palette.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "list_item_refs.h"
#include "pane_props.h"
#include "patient_names.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "thumbnail_item.h"
#include "viewer.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Runs the browser dialog: its list items carry references to a record list and an index, and
// confirming a choice resolves the selected reference and opens the viewer on it. Filling the list
// creates the references, so they are released before each refill and when the dialog is
// destroyed. Sorting, selection and double-click all arrive as commands, while messages not
// finished here go on to the common dialog procedure.
constexpr int kList = 101, kByTooth = 102, kByDate = 103;
constexpr int kCommandBarAllImages = 111;
constexpr int kTextureNumber = 42;
constexpr char kSection[] = "Radiototalite";
constexpr std::int16_t kHelpFile = 2;
constexpr std::int32_t kHelpTopic = 92;

// Stored window handles can outlast their windows, so a non-null handle alone is not enough.
bool alive(HWND window) {
    return window && IsWindow(window);
}

void fill(HWND dialog, int by_tooth) {
    HWND list = GetDlgItem(dialog, kList);
    if (!list) return;
    // The references must be released while the items still carry them; after a refill they could
    // no longer be reached.
    FreeListItemRefs(list);
    FillRadioList(list, by_tooth, 0, 0, 1);
}

void close_viewer() {
    // Sent and not posted, so the viewer has processed the close before the caller goes on.
    if (Context && alive(Context->viewerWindow)) SendMessage(Context->viewerWindow, WM_CLOSE, 0, 0);
}

void on_ok(HWND dialog) {
    HWND list = GetDlgItem(dialog, kList);
    const LRESULT item = SendMessage(list, LB_GETCURSEL, 0, 0);
    // Without a selection the list box answers LB_ERR, which is -1, and the command does nothing.
    if (item < 0) return;
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    if (data == 0 || data == LB_ERR) return;
    HGLOBAL records{};
    int index = 0;
    GetListItemRef(HGLOBAL(static_cast<std::uint32_t>(data)), &records, &index);
    if (!records || IsRecordArchived(records, index)) return;
    AcquiredImagePending = 0;
    // OpenViewer receives only the record list's handle, so the index is left in the context
    // beforehand.
    Context->viewerInitIndex = index;
    OpenViewer(1, ToolWindowParent, static_cast<LPARAM>(records.value));
}

void on_command(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK:
        on_ok(dialog);
        return;
    case IDCANCEL:
        PostMessage(dialog, WM_CLOSE, 0, 0);
        return;
    case kByTooth:
    case kByDate:
        fill(dialog, id == kByTooth ? 1 : 0);
        return;
    case kList:
        if (code == LBN_SELCHANGE) close_viewer();
        // Posted, so the list box finishes handling the click before the viewer opens. The message
        // comes back through on_command as IDOK.
        if (code == LBN_DBLCLK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
}

void on_destroy(HWND dialog) {
    SaveWindowPos(dialog, kSection, 0);
    if (alive(Context->commandBarWindow))
        CheckDlgButton(Context->commandBarWindow, kCommandBarAllImages, BST_UNCHECKED);
    // The list still exists here, because a parent receives WM_DESTROY before its children are
    // destroyed.
    if (HWND list = GetDlgItem(dialog, kList)) FreeListItemRefs(list);
}

} // namespace

void SizeImageBrowserList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kList);
    if (!list) return;
    RECT client{}, r{};
    GetClientRect(dialog, &client);
    GetWindowRect(list, &r);
    // The window rectangle is in screen coordinates; mapping both corners makes its top relative
    // to the client area. A client 600 high with the list's top at 40 gives a list height of 560.
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(list, HWND(), 0, 0, client.right, client.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Needs a valid Context, which ImageBrowserProc checks first. The placement is restored last; if
// that changes the dialog's size, WM_SIZE fits the list again.
int InitImageBrowser(HWND dialog) {
    WorkstationContext& c = *Context;
    SetCaptionWithPatient(dialog);
    close_viewer();
    for (HWND window : {c.statusWindow, c.freeLayoutWindow})
        if (alive(window)) SendMessage(window, WM_CLOSE, 0, 0);
    SizeImageBrowserList(dialog);
    // The low word is the character width and the high word its height: 8 by 16 gives columns 132
    // wide and items 120 high.
    const DWORD letter = GetWindowCharSize(dialog, SharedGdi.fonts[kDialogFont]);
    if (HWND list = GetDlgItem(dialog, kList)) {
        SendMessage(list, LB_SETCOLUMNWIDTH, 6 * LOWORD(letter) + 84, 0);
        SendMessage(list, LB_SETITEMHEIGHT, 0, HIWORD(letter) + 104);
    }
    // The checked button must agree with the fill below, which sorts by tooth.
    CheckRadioButton(dialog, kByTooth, kByDate, kByTooth);
    fill(dialog, 1);
    return RestoreWindowPos(dialog, kSection);
}

INT_PTR ImageBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        ApplyDialogFonts(dialog, SharedGdi.fonts[kDialogFont]);
        TrimSystemMenu(dialog);
        InitImageBrowser(dialog);
        return TRUE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawThumbnailItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SIZE:
        SizeImageBrowserList(dialog);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ActiveDialog = dialog;
            SetHelpContext(kHelpFile, HELP_CONTEXT, kHelpTopic);
        } else {
            // On deactivation lParam names the window being activated, which may be null.
            ActiveDialog = HWND(static_cast<std::uint32_t>(lParam));
        }
        return FALSE;
    case WM_CLOSE:
        // A maximised dialog is restored first, so that the placement saved on destruction is its
        // normal one.
        if (IsZoomed(dialog)) ShowWindow(dialog, SW_RESTORE);
        OpenAllImagesBrowser(0, HWND());
        return TRUE;
    case WM_DESTROY:
        on_destroy(dialog);
        break;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
        return TRUE;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        return HandlePaletteMessage(dialog, wParam, message);
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}
