/*
 * Fills an owner-drawn list with one record per saved selection file and handles the drawing,
 * saving, deleting and dragging of those entries. Each list item's data is the handle of an Item
 * block that owns a path block and a thumbnail block; add_item builds it, and WM_DELETEITEM
 * releases it through free_item. ToggleLibraryDialog keeps at most one dialog, in the state's
 * libraryWnd, and on_init routes the list's messages through LibraryListProc until WM_DESTROY puts
 * the old procedure back. A press on a thumbnail runs from LibraryListProc through the drag to
 * DropLibraryFile, which loads the file and floats it on the canvas.
 */
#include "library_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "brush_sprite.h"
#include "dib_utils.h"
#include "floating_selection.h"
#include "language.h"
#include "library_placement.h"
#include "panel_helpers.h"
#include "plain_drawing.h"
#include "retouch_state.h"
#include "selection_store.h"
#include "tool_settings.h"
#include "uikit32/uikit32.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/message_box.h"
#include "win/resources.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

constexpr int kClose = 2, kSave = 8, kDelete = 9, kList = 10;
constexpr int kLibraryButton = 154, kBitmapTable = 3000, kTextureNumber = 66;
constexpr UINT kConfirmString = 100;
constexpr int kSelectionCursor = 114;
constexpr COLORREF kLightGrey = RGB(192, 192, 192), kSelectedOutline = RGB(0, 240, 0);

// One entry of the list: the file's full path (a block of 256 characters)
// and its thumbnail, in a block of its own that the item data names.
struct Item {
    // Both blocks belong to the record and are freed with it in free_item. draw_item may swap the
    // thumbnail for a resized copy, so take the handle from the record each time instead of
    // keeping it across a repaint.
    HGLOBAL path;
    HGLOBAL thumbnail;
};

// The list's own procedure while the dialog replaces it.
WNDPROC g_listProc = nullptr;

HWND list_of(HWND dialog) {
    return GetDlgItem(dialog, kList);
}

// Accepts a null record and gives null for it, so callers test only the result. Each non-null
// result needs a GlobalUnlock on the record.
Item* lock_item(HGLOBAL record) {
    return record ? static_cast<Item*>(GlobalLock(record)) : nullptr;
}

std::string path_of(const Item& item) {
    const char* p = item.path ? static_cast<const char*>(GlobalLock(item.path)) : nullptr;
    // The length is capped at the block's 256 bytes, and the text is copied out, so the string
    // outlives both the lock and the record.
    std::string out = p ? std::string(p, strnlen(p, 256)) : std::string();
    if (item.path) GlobalUnlock(item.path);
    return out;
}

// A list entry for the file, when its thumbnail can be read.
bool add_item(HWND list, const std::string& path) {
    HGLOBAL thumb = ReadSelectionThumbnail(path.c_str());
    if (!thumb) return false;
    // GHND zero-fills the block. Together with the 255-character copy below, this guarantees a
    // terminating zero; a longer path is cut off.
    HGLOBAL path_block = GlobalAlloc(GHND, 256);
    HGLOBAL record = GlobalAlloc(GHND, sizeof(Item));
    if (!path_block || !record) {
        for (HGLOBAL h : {thumb, path_block, record})
            if (h) GlobalFree(h);
        return false;
    }
    if (char* p = static_cast<char*>(GlobalLock(path_block))) {
        std::strncpy(p, path.c_str(), 255);
        GlobalUnlock(path_block);
    }
    if (Item* item = lock_item(record)) {
        *item = Item{path_block, thumb};
        GlobalUnlock(record);
    }
    const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, static_cast<LPARAM>(record));
    if (at < 0) {
        // No entry exists to own the blocks in this case, so they are freed here.
        for (HGLOBAL h : {thumb, path_block, record}) GlobalFree(h);
        return false;
    }
    // Drawing, deleting and dragging all find the record through the item data. From here on the
    // list entry owns the record and its two blocks.
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(record));
    return true;
}

void fill_list(HWND list) {
    const std::string folder = retoucher::SelectionFolder();
    // The folder string is expected to end in a separator, which is cut off for the existence test
    // but needed when the pattern and file names are appended. A missing folder leaves the list
    // empty.
    if (GetFileAttributes(folder.substr(0, folder.size() - 1).c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder + "*.tif").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            add_item(list, folder + found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
}

void frame_rect(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void draw_item(const DRAWITEMSTRUCT& d) {
    RECT box = d.rcItem;
    InflateRect(&box, -6, -6);
    // Windows passes item number -1 when the list is empty and only the focus is to be drawn; such
    // an item has no record to look up.
    HGLOBAL record = d.itemID == static_cast<UINT>(-1)
                         ? HGLOBAL()
                         : HGLOBAL(SendMessage(d.hwndItem, LB_GETITEMDATA, d.itemID, 0));
    Item* item = lock_item(record);
    if (!item) {
        frame_rect(d.hDC, box, GetSysColor(COLOR_WINDOW));
        return;
    }
    LONG w = 0, h = 0;
    WORD bits = 0;
    if (!item->thumbnail || !DibInfo(item->thumbnail, &w, &h, &bits) || w < 1 || h < 1) {
        HBRUSH grey = CreateSolidBrush(kLightGrey);
        FillRect(d.hDC, &box, grey);
        DeleteObject(grey);
    } else {
        // Fitted into the box at its ratio, centred, resized once and kept.
        const LONG bw = box.right - box.left, bh = box.bottom - box.top;
        // The full width is tried first, and the height becomes the limit if that is too tall. In
        // a 120 by 90 box, a 200 by 100 thumbnail becomes 120 by 60, placed 15 below the top; a
        // 100 by 200 one would be 240 high, so it becomes 45 by 90, placed 37 from the left.
        LONG tw = bw, th = bw * h / w;
        if (th > bh) {
            th = bh;
            tw = bh * w / h;
        }
        if (tw > 0 && th > 0) {
            if (tw != w || th != h) {
                // The old thumbnail is released only once the resized one exists, so a failed
                // resize still leaves a picture to stretch. Later draws start from the fitted
                // copy.
                if (HGLOBAL resized = DibResize(item->thumbnail, tw, th)) {
                    GlobalFree(item->thumbnail);
                    item->thumbnail = resized;
                }
            }
            const RECT at{box.left + (bw - tw) / 2, box.top + (bh - th) / 2,
                          box.left + (bw - tw) / 2 + tw, box.top + (bh - th) / 2 + th};
            DibStretchToDC(d.hDC, item->thumbnail, &at, SRCCOPY);
        }
    }
    GlobalUnlock(record);
    if (d.itemState & ODS_SELECTED) {
        HPEN pen = CreatePen(PS_SOLID, 1, kSelectedOutline);
        HGDIOBJ old = SelectObject(d.hDC, pen);
        DrawRectOutline(d.hDC, d.rcItem.left, d.rcItem.top, d.rcItem.right - 1,
                        d.rcItem.bottom - 1);
        SelectObject(d.hDC, old);
        DeleteObject(pen);
    } else {
        // Painting the frame in the window colour wipes the outline left from when the item was
        // selected. The focus rectangle below is wiped in the same way.
        frame_rect(d.hDC, d.rcItem, GetSysColor(COLOR_WINDOW));
    }
    RECT inner = d.rcItem;
    InflateRect(&inner, -4, -4);
    if (d.itemState & ODS_FOCUS)
        DrawFocusRect(d.hDC, &inner);
    else
        frame_rect(d.hDC, inner, GetSysColor(COLOR_WINDOW));
}

// Frees the two inner blocks before the record, since their handles can only be read from it.
void free_item(HGLOBAL record) {
    if (Item* item = lock_item(record)) {
        for (HGLOBAL h : {item->thumbnail, item->path})
            if (h) GlobalFree(h);
        GlobalUnlock(record);
    }
    if (record) GlobalFree(record);
}

void on_init(HWND dialog) {
    const int aspect = GetCurrentAspectZenla();
    if (aspect < 0 || aspect > 1)
        LoadButtonBitmapTable(dialog, kBitmapTable, retoucher::library().module);
    HWND list = list_of(dialog);
    RECT c{};
    GetClientRect(list, &c);
    // An item is three quarters as high as the list is wide: a client width of 160 gives 120. It
    // is set before filling, so entries get this height from the start.
    SendMessage(list, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(c.right * 0.75));
    fill_list(list);
    // The replaced procedure is kept in a single variable, which suffices because
    // ToggleLibraryDialog does not create a second dialog while one is open.
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LibraryListProc)));
    SetFocus(list);
}

void on_command(HWND dialog, int id) {
    RetouchState* s = CurrentState();
    HWND list = list_of(dialog);
    switch (id) {
    // The value 2 is IDCANCEL, so the standard dialog close command arrives here too. The panel's
    // library button is unchecked to match.
    case kClose:
        ToggleLibraryDialog(FALSE, dialog);
        if (s && s->panelWnd) CheckDlgButton(s->panelWnd, kLibraryButton, BST_UNCHECKED);
        break;
    case kSave:
        // Only a successful save adds an entry, made from the path held in the state.
        if (s && SaveSelectionFile()) add_item(list, s->selFilePath);
        break;
    case kDelete: {
        const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
        if (at < 0 || !ConfirmDeleteSelection(dialog)) break;
        const auto record = HGLOBAL(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        std::string path;
        if (Item* item = lock_item(record)) {
            path = path_of(*item);
            GlobalUnlock(record);
        }
        // A file that stays (held open, read-only) keeps its entry.
        if (!path.empty() && !DeleteFile(path.c_str()) &&
            GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
        // The list answers this with WM_DELETEITEM, which frees the record, so the handle must not
        // be used afterwards. A file that was already gone also gets here and loses its entry.
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        break;
    }
    }
}

} // namespace

int LoadLocalString(HINSTANCE module, UINT id, char* buffer, int size) {
    // The offset selects the language's block of strings; with an offset of 2000, id 100 would
    // load string 2100.
    return LoadString(module, id + static_cast<UINT>(LanguageStringOffset()), buffer, size);
}

BOOL ConfirmDeleteSelection(HWND owner) {
    char text[256] = {};
    LoadLocalString(retoucher::library().module, kConfirmString, text, sizeof text);
    // The second button is the default, so pressing Enter straight away answers No.
    return MessageBox(owner, text, "", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) == IDYES;
}

BOOL ToggleLibraryDialog(BOOL show, HWND) {
    RetouchState* s = CurrentState();
    if (!s) return 1;
    if (!show) {
        if (s->libraryWnd) DestroyWindow(s->libraryWnd);
        // Cleared so that the next show creates a new dialog instead of raising a destroyed
        // window.
        s->libraryWnd = HWND();
        return 1;
    }
    if (s->libraryWnd) {
        SetWindowPos(s->libraryWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return 1;
    }
    HINSTANCE module = retoucher::library().module;
    const std::string name = retoucher::LanguageTemplateName(module, "DLGRTCH_SELLISTFILES");
    // If the template named for the language cannot be opened, a fixed template name is tried. The
    // handle stays null if both fail, and a later call tries again.
    s->libraryWnd = CreateDialogParam(module, name.c_str(), s->frameWnd, &SelLibraryDlgProc, 0);
    if (!s->libraryWnd)
        s->libraryWnd =
            CreateDialogParam(module, "ENDLGRTCH_SELLISTFILES", s->frameWnd, &SelLibraryDlgProc, 0);
    if (s->libraryWnd) ShowWindow(s->libraryWnd, SW_SHOW);
    return 1;
}

INT_PTR CALLBACK SelLibraryDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        // FALSE keeps the dialog manager from moving the focus away from the list, where on_init
        // has set it.
        return FALSE;
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, HDC(wparam), kTextureNumber);
        return TRUE;
    case WM_CTLCOLORDLG:
        // For this message the return value itself is the brush, not a handled flag. It is a
        // system brush, so nobody has to delete it.
        return static_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        RECT c{};
        // Windows can ask for the height while the list is still being created and cannot yet be
        // found; on_init sets the same height again later.
        if (HWND list = list_of(dialog); m && list && GetClientRect(list, &c) && c.right > 0)
            m->itemHeight = static_cast<UINT>(c.right * 0.75);
        return TRUE;
    }
    case WM_DRAWITEM:
        if (lparam) draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_DELETEITEM:
        // Sent for a deleted entry and for the remaining entries when the list is destroyed, so
        // this one case covers both.
        if (lparam) free_item(HGLOBAL(reinterpret_cast<const DELETEITEMSTRUCT*>(lparam)->itemData));
        return TRUE;
    case WM_SIZE:
        if (HWND list = list_of(dialog)) {
            RECT r{};
            GetWindowRect(list, &r);
            MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
            // The top-left corner stays put and the list reaches the client area's far edges. At
            // (10, 40) in a 200 by 300 client area it becomes 190 by 260.
            MoveWindow(list, r.left, r.top, LOWORD(lparam) - r.left, HIWORD(lparam) - r.top, TRUE);
        }
        return TRUE;
    case WM_GETMINMAXINFO:
        if (HWND list = list_of(dialog); list && lparam) {
            RECT r{};
            GetWindowRect(list, &r);
            MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            // Equal minimum and maximum widths fix the dialog's width, leaving only its height
            // free to change.
            info->ptMinTrackSize.x = info->ptMaxTrackSize.x =
                r.right + 2 * GetSystemMetrics(SM_CXFRAME);
        }
        return TRUE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wparam));
        return TRUE;
    case WM_DESTROY:
        // The dialog gets WM_DESTROY before its children are destroyed, so the list still exists
        // and can finish under its own procedure.
        if (HWND list = list_of(dialog); list && g_listProc)
            SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
        EndDlgTexture(dialog);
        RemoveWindowProps(dialog);
        return FALSE;
    }
    return FALSE;
}

namespace retoucher {

bool DropLibraryFile(const char* path, POINT at) {
    RetouchState* s = CurrentState();
    if (!s || !s->frameWnd || !s->canvasWnd) return false;
    RECT client{};
    GetClientRect(s->frameWnd, &client);
    // A drop outside the frame returns before DropSelection, so a selection already floating
    // survives it. Past this point the old selection is gone even if the load fails.
    if (!PtInRect(&client, at)) return false;
    DropSelection();
    // The frame's client point in image coordinates through the canvas.
    POINT p = at;
    MapWindowPoints(s->frameWnd, s->canvasWnd, &p, 1);
    HDC dc = GetDC(s->canvasWnd);
    DPtoLP(dc, &p, 1);
    ReleaseDC(s->canvasWnd, dc);
    // The read must come first, since it supplies the selMask that the placement traces. If either
    // step fails, DropSelection clears whatever was loaded so far.
    if (!ReadSelectionTiff(path) || !DropLibrarySelection(s->canvasWnd, p.x, p.y, s->selMask)) {
        DropSelection();
        return false;
    }
    s->selFloating = 1;
    s->currentTool = kToolSelection;
    SetCanvasCursor(s->canvasWnd, kSelectionCursor);
    // The id range passed here is what unchecks the previously chosen tool's button.
    if (s->panelWnd) CheckRadioButton(s->panelWnd, kToolContrast, kToolColors, kToolSelection);
    if (s->spriteShowCount >= 0) HideSprite(s->canvasWnd);
    return true;
}

} // namespace retoucher

LRESULT CALLBACK LibraryListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!g_listProc) return DefWindowProc(list, message, wparam, lparam);
    if (message != WM_LBUTTONDOWN || SendMessage(list, LB_GETCOUNT, 0, 0) <= 0)
        return CallWindowProc(g_listProc, list, message, wparam, lparam);
    // The list selects the item under the press.
    CallWindowProc(g_listProc, list, WM_LBUTTONDOWN, wparam, lparam);
    // The list captures the mouse on a press. Giving it the release at once ends its own tracking
    // before the drag begins.
    CallWindowProc(g_listProc, list, WM_LBUTTONUP, wparam, lparam);
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return 0;
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(list, HWND(), reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, -5, -5);
    const auto record = HGLOBAL(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    // The press point as the message gives it (the cursor may have moved on).
    POINT mouse{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    // The rectangle was mapped to the screen above, so the press point has to be too before the
    // two are compared.
    ClientToScreen(list, &mouse);
    Item* item = lock_item(record);
    if (!item) return 0;
    const HGLOBAL thumb = item->thumbnail;
    const std::string path = path_of(*item);
    // The path has been copied by now, so the record does not stay locked while the drag runs.
    GlobalUnlock(record);
    // A press on the gap round the thumbnail only selects.
    if (!PtInRect(&r, mouse) || !thumb) return 0;
    POINT position{r.left, r.top};
    // The last offsets are where the press lies within the thumbnail's rectangle: a press at (130,
    // 80) on one starting at (100, 60) passes 30 and 20. A zero result ends the action without a
    // drop.
    if (!ZwDragTransparentDib(thumb, &position, mouse.x - r.left, mouse.y - r.top, kLightGrey))
        return 0;
    RetouchState* s = CurrentState();
    if (!s || !s->frameWnd) return 0;
    // The drop point is read afresh, because the mouse has moved since the press, and is converted
    // to the frame's client area as DropLibraryFile expects.
    GetCursorPos(&mouse);
    ScreenToClient(s->frameWnd, &mouse);
    retoucher::DropLibraryFile(path.c_str(), mouse);
    return 0;
}
