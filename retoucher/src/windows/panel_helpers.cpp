/*
 * Holds small independent helpers for the dialogs and the canvas, covering button faces, scroll
 * bars, cursors, window properties and drawing. The only state they keep is the function that puts
 * a bitmap on a button, which can be exchanged and is used when a button table is loaded.
 */
#include "panel_helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "retouch_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/scroll_bar.h"
#include "win/user.h"

namespace retoucher {

namespace {

ButtonFaceSetter g_face_setter = &SetZenlaButtonBitmap;

// The control library's face numbers: 1 disabled, 2 pushed.
constexpr int kFaceNormal = 0, kFacePushed = 2, kFaceDisabled = 1;

} // namespace

// Null brings the default setter back, so the pointer can be called without a check.
void SetButtonFaceSetter(ButtonFaceSetter setter) {
    g_face_setter = setter ? setter : &SetZenlaButtonBitmap;
}

} // namespace retoucher

// Reads a table whose first word is the number of records. Records start at byte 8 and take four
// words: the button's id, then the normal, pushed and disabled bitmap ids. The result is 1 even
// when the table is missing or too short.
BOOL LoadButtonBitmapTable(HWND dialog, int tableId, HINSTANCE module) {
    HRSRC found = FindResource(module, MAKEINTRESOURCE(tableId), RT_RCDATA);
    if (!found) return 1;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    if (!bytes || size < 8) return 1;
    auto word = [&](DWORD at) {
        WORD w;
        std::memcpy(&w, bytes + at, 2);
        return w;
    };
    // The stated count is cut to what the resource can hold: 40 bytes leave room for (40 - 8) / 8
    // = 4 records.
    const DWORD count = std::min<DWORD>(word(0), (size - 8) / 8);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD at = 8 + i * 8;
        HWND button = GetDlgItem(dialog, word(at));
        if (!button) continue;
        const struct {
            WORD id;
            int face;
        } faces[] = {{word(at + 2), retoucher::kFaceNormal},
                     {word(at + 4), retoucher::kFacePushed},
                     {word(at + 6), retoucher::kFaceDisabled}};
        for (const auto& f : faces) {
            // A bitmap id of 0 hands the setter a null bitmap for that face.
            HBITMAP bitmap = f.id ? LoadBitmap(module, MAKEINTRESOURCE(f.id)) : HBITMAP();
            retoucher::g_face_setter(button, bitmap, f.face);
        }
    }
    return 1;
}

BOOL StepScrollBar(HWND bar, int kind, int code, int thumb, int min, int max, int line, int page,
                   int* position) {
    const int current = GetScrollPos(bar, kind);
    int next;
    switch (code) {
    case SB_LINEUP:
        next = current - line;
        break;
    case SB_LINEDOWN:
        next = current + line;
        break;
    case SB_PAGEUP:
        next = current - page;
        break;
    case SB_PAGEDOWN:
        next = current + page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = thumb;
        break;
    // Other codes, SB_ENDSCROLL among them, return 0 and leave *position unwritten.
    default:
        return 0;
    }
    // From 95 a page of 10 with a maximum of 100 stops at 100. The position is reported even when
    // the bar does not move, but 1 is returned only when it does.
    next = std::clamp(next, min, max);
    if (position) *position = next;
    if (next == current) return 0;
    SetScrollPos(bar, kind, next, TRUE);
    return 1;
}

void SetCanvasCursor(HWND window, int cursorId) {
    HCURSOR cursor = LoadCursor(retoucher::library().module, MAKEINTRESOURCE(cursorId));
    if (!window || !cursor) return;
    ShowCursor(FALSE);
    // The cursor belongs to the window class, so other windows of the same class change with it.
    SetClassLongPtr(window, GCLP_HCURSOR, static_cast<LONG_PTR>(cursor.value));
    ShowCursor(TRUE);
}

namespace {

// Returning TRUE keeps the enumeration going. RemoveProp drops only the entry, so whatever a
// stored handle refers to has to be freed elsewhere.
BOOL remove_one(HWND window, LPSTR name, HANDLE, ULONG_PTR) {
    RemoveProp(window, name);
    return TRUE;
}

} // namespace

void RemoveWindowProps(HWND window) {
    EnumPropsEx(window, &remove_one, 0);
}

void DrawRaisedBox(HDC dc, const RECT* rect) {
    if (!rect) return;
    FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));
    const int old_mode = SetROP2(dc, R2_COPYPEN);
    HPEN light = CreatePen(PS_INSIDEFRAME, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_INSIDEFRAME, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, rect->left, rect->bottom - 1, nullptr);
    LineTo(dc, rect->left, rect->top);
    LineTo(dc, rect->right - 1, rect->top);
    SelectObject(dc, dark);
    // The dark pen goes on from where the light one stopped, at the top-right corner. Since LineTo
    // omits its end point, that corner turns dark while the bottom-left pixel stays light.
    LineTo(dc, rect->right - 1, rect->bottom - 1);
    LineTo(dc, rect->left, rect->bottom - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
    SetROP2(dc, old_mode);
}

// A true result means the message is handled and the dialog procedure must return *answer; on
// false *answer is untouched.
bool HandleTexturedDragMessage(HWND dialog, UINT message, WPARAM wparam, INT_PTR* answer) {
    constexpr int kDialogTexture = 66;
    constexpr int kGrabCursor = 15001;
    switch (message) {
    case WM_ERASEBKGND:
        FillDlgWithTexture(dialog, HDC(static_cast<std::uint32_t>(wparam)), kDialogTexture);
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, TRUE);
        *answer = TRUE;
        return true;
    case WM_NCHITTEST:
        // Reporting the dialog's surface as caption lets the user drag the window by any point of
        // it that no child covers.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, HTCAPTION);
        *answer = TRUE;
        return true;
    case WM_NCLBUTTONDOWN:
        // Only the cursor changes here; the FALSE answer lets the default handling start the move.
        SetCursor(LoadCursor(retoucher::library().module, MAKEINTRESOURCE(kGrabCursor)));
        *answer = FALSE;
        return true;
    case WM_NCLBUTTONUP:
        SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
        *answer = FALSE;
        return true;
    }
    return false;
}
