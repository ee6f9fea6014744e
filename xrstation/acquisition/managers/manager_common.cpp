/*
 * Answers the dialog messages that a manager's procedure passes on, and moves viewer panes from
 * one record to another. Sizing stretches the list from its unchanged top left corner, while the
 * tracking limits pin the width to the list's present right edge, so a drag changes just the
 * height. Background and palette messages draw on the shared brush and texture, and the rest goes
 * to CommonDlgProc. No state is kept here: the geometry is read back from the windows for each
 * message.
 */
#include <algorithm>

#include "app_palette.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "pane_props.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kManagerTexture = 47;

// Windows takes the brush for a WM_CTLCOLOR message from the dialog procedure's return value;
// DWLP_MSGRESULT gets the same handle. The brush is shared, so it must not be deleted.
INT_PTR dialog_brush(HWND dialog, HDC dc) {
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    const auto brush = static_cast<LONG_PTR>(SharedBrush(kButtonFace).value);
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, brush);
    return static_cast<INT_PTR>(brush);
}

// List 101's right edge in the dialog's client coordinates.
int list_right(HWND dialog) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, IDC_MANAGER_LIST), &r);
    POINT corner{r.right, r.bottom};
    ScreenToClient(dialog, &corner);
    return corner.x;
}

} // namespace

INT_PTR ManagerDlgCommon(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_SIZE: {
        HWND list = GetDlgItem(dialog, IDC_MANAGER_LIST);
        if (!list) break;
        RECT r{};
        GetWindowRect(list, &r);
        POINT top_left{r.left, r.top};
        ScreenToClient(dialog, &top_left);
        RECT client{};
        GetClientRect(dialog, &client);
        // Clamped at 0: a list at x 10 in a client 5 wide would otherwise get width -5.
        MoveWindow(list, top_left.x, top_left.y, std::max<LONG>(client.right - top_left.x, 0),
                   std::max<LONG>(client.bottom - top_left.y, 0), TRUE);
        return TRUE;
    }
    case WM_GETMINMAXINFO: {
        if (!GetDlgItem(dialog, IDC_MANAGER_LIST)) break;
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        const int width = list_right(dialog) + 2 * GetSystemMetrics(SM_CYFRAME);
        info->ptMinTrackSize.x = width;
        info->ptMaxTrackSize.x = width;
        return TRUE;
    }
    case WM_ERASEBKGND:
        return PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kManagerTexture);
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORDLG:
        return dialog_brush(dialog, HDC(static_cast<std::uint32_t>(wp)));
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return HandlePaletteMessage(dialog, wp, message);
    }
    return CommonDlgProc(dialog, message, wp, lp);
}

void RepointViewerPanes(HGLOBAL oldList, int oldIndex, HGLOBAL newList, int newIndex) {
    if (!Context) return;
    const HWND viewer = Context->viewerWindow; // an unaligned field, read by value
    if (!viewer || !IsWindow(viewer)) return;
    for (int id : pane_ids::kAll) {
        HWND pane = GetDlgItem(viewer, id);
        HGLOBAL list;
        int index;
        // GetPaneRecord must succeed before the comparison, since list and index start
        // uninitialised.
        if (pane && GetPaneRecord(pane, &list, &index) && list == oldList && index == oldIndex)
            SetPaneRecord(pane, newList, newIndex);
    }
}
