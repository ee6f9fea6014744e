// A transparent control shows its parent's background: the parent paints
// into the control's DC, moved by the control's offset, on an erase request
// marked by the text colour BORROW_BACKGROUND_MARK.
#include "class_names.h"
#include "drawing.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/user.h"

namespace uikit32 {

void BorrowParentBackground(HWND window, HDC dc) {
    HWND parent = GetParent(window);
    // A control inside a STATIQUE borrows from the window that holds the STATIQUE; just one such
    // level is skipped.
    if (parent && UpperClassName(parent) == "STATIQUE") parent = GetParent(parent);
    if (!parent) return;
    POINT offset{0, 0};
    MapWindowPoints(window, parent, &offset, 1);
    POINT old_origin{};
    GetWindowOrgEx(dc, &old_origin);
    // For a control at (10, 20) in the parent the origin moves by (10, 20), so what the parent
    // paints at that point lands on the control's own (0, 0).
    SetWindowOrgEx(dc, old_origin.x + offset.x, old_origin.y + offset.y, nullptr);
    COLORREF old_text = SetTextColor(dc, BORROW_BACKGROUND_MARK);
    SendMessage(parent, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0);
    SetTextColor(dc, old_text);
    SetWindowOrgEx(dc, old_origin.x, old_origin.y, nullptr);
}

// Has the parent paint the corners outside the rounded shape, then leaves the DC clipped to the
// shape, so the caller's later painting spares them.
void ClipRoundedBorrowCorners(HWND window, HDC dc, int radius) {
    RECT client{};
    GetClientRect(window, &client);
    // The region leaves out its right and bottom edges, hence the added 1.
    HRGN rounded = CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1,
                                      radius, radius);
    RECT box{};
    GetClipBox(dc, &box);
    HRGN clip = CreateRectRgnIndirect(&box);
    HRGN corners = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(corners, clip, rounded, RGN_DIFF);
    // SelectClipRgn copies the region, so it can be reused and deleted while the clipping stays.
    SelectClipRgn(dc, corners);
    BorrowParentBackground(window, dc);
    CombineRgn(corners, rounded, clip, RGN_AND);
    SelectClipRgn(dc, corners);
    DeleteObject(rounded);
    DeleteObject(clip);
    DeleteObject(corners);
}

LRESULT NotifyParent(HWND control, UINT code) {
    return SendMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                       static_cast<LPARAM>(control.value));
}

// Returns without waiting for the parent, so the result tells only whether the message was queued.
BOOL PostNotifyParent(HWND control, UINT code) {
    return PostMessage(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                       static_cast<LPARAM>(control.value));
}

} // namespace uikit32
