// DefDlgProc: the dialog procedure's caller and the dialog's defaults.
#include <cstring>

#include "dialogs.h"
#include "geometry.h"
#include "messaging.h"
#include "screen_metrics.h"
#include "sound.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"

namespace zw::win {

// Runs a dialog's own procedure first and falls back to built-in behaviour for what it leaves
// unhandled. DefDlgProc passes a message to the procedure stored in the window's DialogData and
// turns its answer into the window's result; a zero answer, except to WM_INITDIALOG, goes on to
// default_dialog_message. The defaults work on the saved focus, default button id and fonts in
// DialogData, which dialog_data creates on first use while marking the window as a dialog.
DialogData& dialog_data(Window* w) {
    if (!w->dialog) w->dialog = std::make_unique<DialogData>();
    w->is_dialog = true;
    return *w->dialog;
}

namespace {

// Messages whose answer the dialog procedure returns itself.
bool returns_directly(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Asks the direct children in sibling order and does not look inside them. A button reports
// DLGC_DEFPUSHBUTTON while it has the default style, so this finds the button shown as default
// now, whatever id was set.
HWND first_default_button(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return c;
    return HWND();
}

// The id is in the low word and DC_HASDEFID in the high word. An id from DM_SETDEFID wins over the
// buttons' styles. A result of 0 means there is no default, and handle_enter then falls back to
// IDOK.
LRESULT get_def_id(Window* w) {
    DialogData& d = dialog_data(w);
    if (d.def_id_set) return MAKELONG(d.def_id, DC_HASDEFID);
    HWND b = first_default_button(w->handle);
    if (b) return MAKELONG(GetDlgCtrlID(b), DC_HASDEFID);
    return 0;
}

// The saved control may have been destroyed or moved out of the dialog since save_focus ran, hence
// both tests; the first tab stop then takes its place.
void restore_focus(Window* w) {
    DialogData& d = dialog_data(w);
    HWND target =
        IsWindow(d.saved_focus) && IsChild(w->handle, d.saved_focus) ? d.saved_focus : HWND();
    if (!target) target = GetNextDlgTabItem(w->handle, HWND(), FALSE);
    if (target) dialog_set_focus(w->handle, target);
}

// Focus outside the dialog leaves the earlier saved control in place.
void save_focus(Window* w) {
    HWND f = GetFocus();
    if (f && IsChild(w->handle, f)) dialog_data(w).saved_focus = f;
}

LRESULT next_control(Window* w, WPARAM wParam, LPARAM lParam) {
    HWND target;
    // A nonzero low word of lParam makes wParam the handle to focus. Otherwise wParam is a
    // direction, nonzero meaning backwards.
    if (LOWORD(lParam)) {
        target = HWND(static_cast<std::uint32_t>(wParam));
    } else {
        HWND focus = GetFocus();
        target =
            GetNextDlgTabItem(w->handle, IsChild(w->handle, focus) ? focus : HWND(), wParam != 0);
    }
    if (target) dialog_set_focus(w->handle, target);
    return 0;
}

LRESULT default_dialog_message(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->handle;
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = HDC(static_cast<std::uint32_t>(wParam));
        // Sent back to the dialog itself, so that its procedure can choose the brush.
        HBRUSH brush = HBRUSH(static_cast<std::uint32_t>(
            SendMessage(hwnd, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(hwnd.value))));
        if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
        RECT box;
        GetClipBox(dc, &box);
        FillRect(dc, &box, brush);
        return TRUE;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            save_focus(w);
        else
            restore_focus(w);
        return 0;
    case WM_SETFOCUS:
        restore_focus(w);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) save_focus(w);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            beep(0);
            return 0;
        }
        // Closing becomes a Cancel click. It is posted, so the procedure handles it after WM_CLOSE
        // has returned, and it goes out with a null handle if there is no IDCANCEL control.
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    static_cast<LPARAM>(cancel.value));
        return 0;
    }
    case WM_NEXTDLGCTL:
        return next_control(w, wParam, lParam);
    case DM_GETDEFID:
        return get_def_id(w);
    case DM_SETDEFID: {
        DialogData& d = dialog_data(w);
        // Must be looked up before def_id changes, or get_def_id would already answer with the new
        // id.
        HWND old = GetDlgItem(hwnd, static_cast<int>(LOWORD(get_def_id(w))));
        d.def_id = static_cast<UINT>(wParam);
        d.def_id_set = true;
        HWND now = GetDlgItem(hwnd, static_cast<int>(wParam));
        if (old && old != now && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (now && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case DM_REPOSITION: {
        RECT r;
        GetWindowRect(hwnd, &r);
        // On a screen 640 wide, a dialog 200 wide at x 500 moves to min(500, 440) = 440. One wider
        // than the screen gets a negative limit and ends at 0, so its left edge stays visible.
        int x = std::max(0, std::min<int>(r.left, screen_width() - (r.right - r.left)));
        int y = std::max(0, std::min<int>(r.top, screen_height() - (r.bottom - r.top)));
        SetWindowPos(hwnd, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(dialog_data(w).font.value);
    case WM_SETFONT:
        dialog_data(w).font = HFONT(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_NCDESTROY: {
        DialogData& d = dialog_data(w);
        // Only the font made from the template is the dialog's to delete: one
        // given by WM_SETFONT (a program's shared font) stays its owner's.
        if (d.template_font) DeleteObject(d.template_font);
        d.font = HFONT();
        d.template_font = HFONT();
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

} // namespace zw::win

using namespace zw::win;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(dialog);
    if (!w) return 0;
    auto keep = hold(w);
    DialogData& d = dialog_data(w);
    if (DLGPROC proc = d.proc) {
        // Cleared so that a procedure returning TRUE without setting a result yields 0 and not the
        // answer to an earlier message.
        d.msg_result = 0;
        INT_PTR r = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog, so the handle is looked up again before its
        // data is read.
        if (!find_window(dialog)) return 0;
        if (r) return returns_directly(message) ? r : dialog_data(w).msg_result;
        // create_dialog reads FALSE as "leave the focus alone", so the answer must not be replaced
        // by a default.
        if (message == WM_INITDIALOG) return FALSE;
    }
    return default_dialog_message(w, message, wParam, lParam);
}
