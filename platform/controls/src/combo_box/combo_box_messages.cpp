// The COMBOBOX window procedure: its parts, the CB_* messages and the
// notifications of its edit field and list.
#include <algorithm>
#include <cstring>

#include "combo_box_control.h"
#include "common/state_table.h"
#include "edit/edit_control.h"
#include "list_box/list_box_control.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/list_box.h"

namespace zw::controls {

namespace {

// Created on first use and never freed, so the table stays valid for messages that arrive while
// the program's static objects are being destroyed.
StateTable<ComboState>& states() {
    static auto* t = new StateTable<ComboState>;
    return *t;
}

LRESULT to_list(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    // There is no list before on_create has made it, nor after WM_DESTROY has cleared the handle.
    // Forwarded messages then answer CB_ERR.
    return s.list ? SendMessage(s.list, message, wParam, lParam) : CB_ERR;
}

int default_field_height(const ComboState& s) {
    // A font 13 high gives a field of 21.
    return font_metrics(s.font).height + 8;
}

LRESULT on_nc_create(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LONG st = GetWindowLong(hwnd, GWL_STYLE);
    // The list takes the scroll bar; the combo box draws its own edge.
    SetWindowLong(hwnd, GWL_STYLE, st & ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL));
    // The state is made here, ahead of WM_CREATE, and lives until WM_NCDESTROY erases it.
    states().ensure(hwnd);
    return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

// Builds the list, then the edit field unless the kind is CBS_DROPDOWNLIST, and finally shrinks a
// drop-down combo box to its field. Returning -1 makes the creation of the window fail.
LRESULT on_create(ComboState& s, const CREATESTRUCT* cs) {
    HWND hwnd = s.hwnd;
    DWORD st = s.style();
    UINT kind = st & 3;
    if (kind == 0) kind = CBS_SIMPLE;
    s.field_height = default_field_height(s);
    int full = cs ? cs->cy : 0;
    // LBS_NOTIFY is needed for the selection and double-click notifications that on_child_command
    // handles for CBS_SIMPLE.
    DWORD list_style = WS_VSCROLL | LBS_NOTIFY | LBS_COMBOBOX | WS_BORDER;
    if (st & CBS_SORT) list_style |= LBS_SORT;
    if (st & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
    if (st & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
    if (st & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
    if (st & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
    // A popup list keeps the exact height that drop_down gives it. A CBS_SIMPLE list is rounded to
    // whole items unless the style forbids it.
    if ((st & CBS_NOINTEGRALHEIGHT) || kind != CBS_SIMPLE) list_style |= LBS_NOINTEGRALHEIGHT;
    HINSTANCE instance(static_cast<std::uint32_t>(GetWindowLongPtr(hwnd, GWLP_HINSTANCE)));
    if (kind == CBS_SIMPLE) {
        s.list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | list_style, 0, s.field_height,
                                cs ? cs->cx : 0, std::max(0, full - s.field_height), hwnd,
                                HMENU(static_cast<std::uint32_t>(kComboListId)), instance, nullptr);
    } else {
        // Created without WS_VISIBLE, the popup stays hidden until drop_down shows it.
        s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | list_style, 0, 0,
                                cs ? cs->cx : 0, 100, hwnd, HMENU(), instance, nullptr);
        // For a popup window the menu argument of CreateWindowEx means a menu and not a child id,
        // so the id is set afterwards.
        if (s.list) SetWindowLong(s.list, GWL_ID, kComboListId);
    }
    if (!s.list) return -1;
    attach_list_to_combo(s.list, hwnd);
    if (kind != CBS_DROPDOWNLIST) {
        DWORD edit_style = WS_CHILD | WS_VISIBLE;
        if (st & CBS_AUTOHSCROLL) edit_style |= ES_AUTOHSCROLL;
        if (st & CBS_UPPERCASE) edit_style |= ES_UPPERCASE;
        if (st & CBS_LOWERCASE) edit_style |= ES_LOWERCASE;
        if (st & CBS_OEMCONVERT) edit_style |= ES_OEMCONVERT;
        s.edit = CreateWindowEx(0, "Edit", "", edit_style, 0, 0, 10, 10, hwnd,
                                HMENU(static_cast<std::uint32_t>(kComboEditId)), instance, nullptr);
        if (!s.edit) return -1;
        // Links the field back to its combo box, the handle that combo_takes_key, combo_is_dropped
        // and combo_field_lost_focus expect.
        edit_state(s.edit).combo = hwnd;
    }
    if (kind != CBS_SIMPLE) {
        // The height given at creation covers field and list: 200 with a field of 21 leaves 179
        // for the list, and the window is then cut to 21. That resize passes through
        // on_pos_changing, which sees the field's own height and leaves list_height alone.
        s.list_height = std::max(full - s.field_height, 0);
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, HWND(), 0, 0, width(wr), s.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layout(s);
    return 0;
}

LRESULT on_set_font(ComboState& s, WPARAM wParam, LPARAM lParam) {
    // Stored first, because default_field_height measures this font.
    s.font = HFONT(static_cast<std::uint32_t>(wParam));
    if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
    if (s.list) SendMessage(s.list, WM_SETFONT, wParam, lParam);
    // A height set through CB_SETITEMHEIGHT outlasts a change of font.
    if (!s.field_height_set) {
        s.field_height = default_field_height(s);
        if (s.kind() != CBS_SIMPLE) {
            RECT wr;
            GetWindowRect(s.hwnd, &wr);
            SetWindowPos(s.hwnd, HWND(), 0, 0, width(wr), s.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    layout(s);
    if (lParam) InvalidateRect(s.hwnd, nullptr, TRUE);
    return 0;
}

// A drop-down combo box keeps the height of its field: a taller height
// given to it becomes the height of its list.
LRESULT on_pos_changing(ComboState& s, WINDOWPOS* wp) {
    // With SWP_NOSIZE the height in the structure has no meaning. A CBS_SIMPLE box shows its list
    // inside the window and may take any height.
    if (!wp || (wp->flags & SWP_NOSIZE) || s.kind() == CBS_SIMPLE) return 0;
    if (wp->cy != s.field_height) {
        // With a field of 21, a request for 150 makes the list 129 high and the window stays at
        // 21. A request for 10 also ends at 21 but does not change the list.
        if (wp->cy > s.field_height) s.list_height = wp->cy - s.field_height;
        wp->cy = s.field_height;
    }
    return 0;
}

void gained_focus(ComboState& s) {
    // `focused` covers the combo box together with its parts, so the owner gets one CBN_SETFOCUS
    // however the focus moves between them.
    if (s.focused) return;
    s.focused = true;
    InvalidateRect(s.hwnd, nullptr, FALSE);
    notify_parent(s.hwnd, CBN_SETFOCUS);
}

void lost_focus(ComboState& s, HWND to) {
    // Moving to one of the combo box's own windows is no loss. A null `to` is a real loss, and
    // testing it first keeps it from matching a part that does not exist.
    if (to && (to == s.hwnd || to == s.edit || to == s.list)) return;
    if (!s.focused) return;
    HWND hwnd = s.hwnd;
    // Closing comes first, so the owner receives CBN_CLOSEUP before CBN_KILLFOCUS. Its handlers
    // may destroy the window, hence the check that follows.
    close_up(s, CloseHow::Cancel);
    if (!IsWindow(hwnd)) return;
    s.focused = false;
    // A start of -1 removes the selection, so no text stays highlighted in a field without the
    // focus.
    if (s.edit) SendMessage(s.edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, CBN_KILLFOCUS);
}

LRESULT on_child_command(ComboState& s, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam), code = HIWORD(wParam);
    HWND from(static_cast<std::uint32_t>(lParam));
    if (from == s.edit && id == kComboEditId) {
        // Text that the combo box writes itself must not reach the owner as an edit by the user.
        if (s.setting_text && (code == EN_CHANGE || code == EN_UPDATE)) return 0;
        switch (code) {
        case EN_SETFOCUS:
            gained_focus(s);
            break;
        case EN_CHANGE:
            // While the list is open, typing moves its highlight to the first item that begins
            // with the text and scrolls that item to the top. `committed` stays as it was, so the
            // owner gets no CBN_SELCHANGE for it.
            if (s.dropped && s.has_strings()) {
                std::string t = window_text(s.edit);
                int found = static_cast<int>(SendMessage(s.list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(t.c_str())));
                if (found >= 0) {
                    SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                    SendMessage(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(found), 0);
                }
            }
            notify_parent(s.hwnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            notify_parent(s.hwnd, CBN_EDITUPDATE);
            break;
        default:
            break;
        }
        return 0;
    }
    if (from == s.list) {
        // Only CBS_SIMPLE takes its choice from the list's notification. While a drop-down list is
        // open, on_dropped_mouse picks the item and close_up commits it.
        if (code == LBN_SELCHANGE && s.kind() == CBS_SIMPLE) select(s, current(s), true);
        if (code == LBN_DBLCLK && s.kind() == CBS_SIMPLE) notify_parent(s.hwnd, CBN_DBLCLK);
    }
    return 0;
}

LRESULT on_button_down(ComboState& s, LPARAM lParam) {
    HWND hwnd = s.hwnd;
    // With the list open this window holds the capture, so the press may lie anywhere on the
    // screen and belongs to the dropped-list logic.
    if (s.dropped) return on_dropped_mouse(s, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    // For a combo box with an edit field, WM_SETFOCUS passes the focus on to that field. This
    // happens before the list opens, so CBN_SETFOCUS precedes CBN_DROPDOWN.
    if (GetFocus() != hwnd && GetFocus() != s.edit) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    POINT p = lparam_point(lParam);
    RECT b = button_rect(s);
    // A CBS_DROPDOWNLIST box opens from a click anywhere on it, the other drop-down kind only from
    // its button.
    if (s.kind() == CBS_DROPDOWNLIST || PtInRect(&b, p)) drop_down(s, true);
    return 0;
}

LRESULT on_char(ComboState& s, WPARAM ch) {
    // Codes below 32 are control characters such as Return, Escape and Tab, and never select an
    // item.
    if (s.kind() != CBS_DROPDOWNLIST || !s.has_strings() || ch < 32) return 0;
    char text[2] = {static_cast<char>(ch), 0};
    // The search begins after the current item and wraps round, so repeating a letter walks
    // through its matches. With Apple, Avocado and Banana and Apple selected, "a" picks Avocado
    // and the next "a" picks Apple again.
    int found = static_cast<int>(SendMessage(s.list, LB_FINDSTRING, static_cast<WPARAM>(current(s)),
                                             reinterpret_cast<LPARAM>(text)));
    if (found < 0) return 0;
    // As with the arrow keys, a choice made by typing survives a Cancel.
    if (s.dropped) s.changed_by_keys = true;
    select(s, found, true);
    return 0;
}

LRESULT set_text(ComboState& s, LPARAM lParam) {
    const char* t = lParam ? reinterpret_cast<const char*>(lParam) : "";
    if (s.edit) {
        // The edit field reports the change while SetWindowText runs. The flag makes
        // on_child_command drop those reports.
        s.setting_text = true;
        SetWindowText(s.edit, t);
        s.setting_text = false;
        return TRUE;
    }
    // Without an edit field only the text of an existing item can be shown. The whole item must
    // match, not just its beginning, and a text that is not found leaves the selection alone.
    int found = static_cast<int>(SendMessage(s.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(t)));
    if (found < 0) return CB_ERR;
    SendMessage(s.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    InvalidateRect(s.hwnd, nullptr, FALSE);
    return TRUE;
}

// The text behind WM_GETTEXT and WM_GETTEXTLENGTH: the content of the edit field, or else the
// selected item.
std::string shown_text(ComboState& s) {
    if (s.edit) return window_text(s.edit);
    int sel = current(s);
    // An owner-drawn list without strings would write the item's data into the buffer instead of
    // text.
    if (sel < 0 || !s.has_strings()) return {};
    LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    // One byte more than the length, for the terminator that LB_GETTEXT writes. The resize below
    // drops it again, and an error length of -1 counts as 0.
    std::string t(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(std::max<LRESULT>(len, 0)));
    return t;
}

LRESULT get_text(ComboState& s, WPARAM size, LPARAM lParam) {
    auto* out = reinterpret_cast<char*>(lParam);
    if (!out || size == 0) return 0;
    std::string t = shown_text(s);
    // Room is kept for the terminator, which the result does not count: "Hello" with a size of 4
    // gives "Hel" and returns 3.
    std::size_t n = std::min<std::size_t>(t.size(), size - 1);
    std::memcpy(out, t.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Answers in screen coordinates for field and list together, whether or not the list is open. A
// box from (10, 10) to (110, 31) with a dropped width of 150 and a list height of 100 gives (10,
// 10) to (160, 131).
LRESULT dropped_rect(ComboState& s, LPARAM lParam) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r) return CB_ERR;
    RECT wr;
    GetWindowRect(s.hwnd, &wr);
    *r = RECT{wr.left, wr.top, std::max<LONG>(wr.right, wr.left + s.dropped_width), wr.bottom + s.list_height};
    return TRUE;
}

} // namespace

// Unlike ensure() in the window procedure, this is a plain lookup, and its callers must be ready
// for null.
ComboState* find_combo(HWND hwnd) {
    return states().find(hwnd);
}

// The edit field's way into lost_focus, since the combo box's own WM_KILLFOCUS is ignored when it
// has a field.
void combo_field_lost_focus(HWND combo, HWND to) {
    if (ComboState* s = find_combo(combo)) lost_focus(*s, to);
}

LRESULT CALLBACK combo_box_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return on_nc_create(hwnd, wParam, lParam);
    // Handled before ensure() below, which would otherwise give a dying window a state again.
    // After the erase, references to the old state are dead, so functions that notify the owner
    // keep a copy of the handle.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ComboState& s = states().ensure(hwnd);
    switch (message) {
    case WM_CREATE:
        return on_create(s, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        // The popup list is not a child window, so it is destroyed explicitly. The list of a
        // CBS_SIMPLE box goes with its parent.
        if (s.list && s.kind() != CBS_SIMPLE) DestroyWindow(s.list);
        s.list = HWND();
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Return and Escape are claimed only while they would close the list. Otherwise the dialog
        // keeps them for its default and cancel buttons.
        if (s.dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(s, ps.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so no separate erase comes before paint().
        return 1;
    case WM_SIZE:
        layout(s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_WINDOWPOSCHANGING:
        return on_pos_changing(s, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_SETFONT:
        return on_set_font(s, wParam, lParam);
    case WM_GETFONT:
        return static_cast<LRESULT>(s.font.value);
    case WM_SETFOCUS:
        if (s.edit) {
            SetFocus(s.edit);
            // Selects the whole text, from 0 to the end.
            SendMessage(s.edit, EM_SETSEL, 0, -1);
        } else {
            gained_focus(s);
        }
        return 0;
    case WM_KILLFOCUS:
        // With an edit field, this message also arrives when WM_SETFOCUS passes the focus on to
        // the field, which is no loss.
        if (!s.edit) lost_focus(s, HWND(static_cast<std::uint32_t>(wParam)));
        return 0;
    case WM_ENABLE:
        if (s.edit) EnableWindow(s.edit, static_cast<BOOL>(wParam));
        if (s.list) EnableWindow(s.list, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        return on_child_command(s, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return on_button_down(s, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (s.dropped) return on_dropped_mouse(s, message, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture cancels the list. When close_up itself releases it,
        // `dropped` is already false and nothing happens here.
        if (s.dropped && HWND(static_cast<std::uint32_t>(lParam)) != hwnd) close_up(s, CloseHow::Cancel);
        return 0;
    case WM_KEYDOWN:
    // Alt+Down and Alt+Up arrive as system keys, so both messages must reach on_combo_key.
    case WM_SYSKEYDOWN:
        if (on_combo_key(s, wParam)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        return on_char(s, wParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The parent colours the combo box's parts.
        HWND parent = parent_of(hwnd);
        LRESULT r = parent ? SendMessage(parent, message, wParam, lParam) : 0;
        // A parent that answers 0 has chosen no brush, and the default one is used.
        return r ? r : DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT:
        // The default procedure stores the window's own text, but the result comes from set_text,
        // which can fail without an edit field.
        DefWindowProc(hwnd, message, wParam, lParam);
        return set_text(s, lParam);
    case WM_GETTEXT:
        return get_text(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(shown_text(s).size());
    case WM_SETREDRAW:
        if (s.list) SendMessage(s.list, WM_SETREDRAW, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);

    case CB_ADDSTRING:
        return to_list(s, LB_ADDSTRING, wParam, lParam); // LB_ERR and LB_ERRSPACE are CB_ERR and CB_ERRSPACE
    case CB_INSERTSTRING:
        return to_list(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        LRESULT r = to_list(s, LB_DELETESTRING, wParam, lParam);
        if (r >= 0 && static_cast<int>(wParam) == s.committed) s.committed = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case CB_RESETCONTENT:
        to_list(s, LB_RESETCONTENT, 0, 0);
        // With nothing committed, picking index 0 of a refilled list counts as a change even if 0
        // was chosen before.
        s.committed = -1;
        if (s.edit) {
            s.setting_text = true;
            SetWindowText(s.edit, "");
            s.setting_text = false;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return to_list(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return current(s);
    case CB_SETCURSEL: {
        LRESULT r = to_list(s, LB_SETCURSEL, wParam, 0);
        // A selection made by the program becomes the committed one at once, without
        // CBN_SELCHANGE. If the user then picks the same item, the owner is not told either.
        s.committed = current(s);
        show_selection_text(s);
        return r;
    }
    case CB_GETLBTEXT:
        return to_list(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return to_list(s, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING:
        return to_list(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return to_list(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        LRESULT r = to_list(s, LB_SELECTSTRING, wParam, lParam);
        // A failed search keeps the previous selection, text and `committed`.
        if (r >= 0) {
            s.committed = static_cast<int>(r);
            show_selection_text(s);
        }
        return r;
    }
    case CB_GETITEMDATA:
        return to_list(s, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return to_list(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMHEIGHT:
        // Index -1 means the selection field, whose height excludes 6 pixels of frame: a field of
        // 21 reports 15. CB_SETITEMHEIGHT adds the same 6 back.
        if (static_cast<int>(wParam) == -1) return s.field_height - 6;
        return to_list(s, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            int h = static_cast<int>(lParam);
            if (h <= 0 || h > 255) return CB_ERR;
            // Set before SetWindowPos, because on_pos_changing forces a drop-down combo box to the
            // height stored here.
            s.field_height = h + 6;
            s.field_height_set = true;
            RECT wr;
            GetWindowRect(hwnd, &wr);
            if (s.kind() != CBS_SIMPLE)
                SetWindowPos(hwnd, HWND(), 0, 0, width(wr), s.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            layout(s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        }
        return to_list(s, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_SHOWDROPDOWN:
        if (wParam)
            drop_down(s, false);
        else
            close_up(s, CloseHow::Cancel);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        return dropped_rect(s, lParam);
    case CB_SETDROPPEDWIDTH:
        // Only a minimum: 0 or any width below the combo box's own has no effect, as drop_down and
        // CB_GETDROPPEDWIDTH use the larger of the two.
        s.dropped_width = static_cast<int>(wParam);
        return s.dropped_width;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        return std::max<LRESULT>(width(wr), s.dropped_width);
    }
    case CB_SETEXTENDEDUI:
        s.extended_ui = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s.extended_ui ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (!s.edit) return CB_ERR;
        SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s.edit) return CB_ERR;
        return SendMessage(s.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s.edit) return CB_ERR;
        // The two positions are packed as 16-bit halves. Going through short keeps their sign, so
        // 0xFFFF reaches the field as -1: as the start it removes the selection, as the end it
        // means the end of the text.
        SendMessage(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                    static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case CB_DIR:
        return to_list(s, LB_DIR, wParam, lParam);
    case CB_GETTOPINDEX:
        return to_list(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return to_list(s, LB_SETTOPINDEX, wParam, 0);
    case CB_GETHORIZONTALEXTENT:
        return to_list(s, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETHORIZONTALEXTENT:
        return to_list(s, LB_SETHORIZONTALEXTENT, wParam, 0);
    case CB_SETLOCALE:
        return to_list(s, LB_SETLOCALE, wParam, 0);
    case CB_GETLOCALE:
        return to_list(s, LB_GETLOCALE, 0, 0);
    case CB_INITSTORAGE:
        return to_list(s, LB_INITSTORAGE, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls
