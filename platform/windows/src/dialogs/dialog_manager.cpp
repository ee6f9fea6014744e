// IsDialogMessage: the dialog manager's keyboard interface.
#include "dialogs.h"
#include "sound.h"
#include "win/user.h"
#include "window_table.h"

using namespace zw::win;

namespace {

// Turns a dialog's keyboard messages into focus moves and commands and dispatches the rest.
// IsDialogMessage asks the target control through WM_GETDLGCODE which keys it wants for itself;
// others become tab or arrow navigation, a WM_COMMAND or a mnemonic press. TRUE means the message
// is used up, dispatching included, so the caller must not dispatch it again.
void command(HWND dialog, int id) {
    HWND ctl = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(ctl.value));
}

bool handle_enter(HWND dialog, HWND focus, LRESULT code) {
    // A push button with the focus takes Enter itself, whichever button is the default.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        if (IsWindowEnabled(focus)) command(dialog, GetDlgCtrlID(focus));
        return true;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // Without a default id Enter means IDOK, and the command is sent even if no such control
    // exists.
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        beep(0);
        return true;
    }
    command(dialog, id);
    return true;
}

bool handle_arrow(HWND dialog, HWND focus, WPARAM vk) {
    bool previous = vk == VK_LEFT || vk == VK_UP;
    HWND next = GetNextDlgGroupItem(dialog, focus, previous);
    // The search wraps within the group, so a lone usable control finds itself and the focus stays
    // put.
    if (!next || next == focus) return true;
    dialog_set_focus(dialog, next);
    // Moving onto an automatic radio button checks it.
    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
        LONG type = GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
    }
    return true;
}

} // namespace

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !find_window(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (CallMsgFilter(msg, MSGF_DIALOGBOX)) return TRUE;
    HWND target = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code =
            SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // Breaking out leads to TranslateMessage and DispatchMessage below, which give the key to
        // the control.
        if (code & DLGC_WANTMESSAGE) break;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            SendMessage(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) break;
            handle_arrow(dialog, target, msg->wParam);
            return TRUE;
        case VK_RETURN:
            handle_enter(dialog, target, code);
            return TRUE;
        case VK_ESCAPE:
            command(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code =
            SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
        if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
        // These keys act on WM_KEYDOWN, so their characters are swallowed here instead of reaching
        // the control as input.
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
        if (HWND c = find_mnemonic(dialog, static_cast<unsigned char>(msg->wParam))) {
            press_control(dialog, c);
            return TRUE;
        }
        break;
    }
    // With Alt held the mnemonic is tried without asking the control. The plain letter in WM_CHAR
    // works only if the control doesn't want characters.
    case WM_SYSCHAR:
        if (HWND c = find_mnemonic(dialog, static_cast<unsigned char>(msg->wParam))) {
            press_control(dialog, c);
            return TRUE;
        }
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
