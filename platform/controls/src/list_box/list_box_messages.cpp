// The LISTBOX window procedure: each message goes to a small handler.
#include <algorithm>
#include <cstring>

#include "common/state_table.h"
#include "list_box_control.h"
#include "win/core.h"
#include "win/dialog.h"
#include "win/scroll_bar.h"

namespace zw::controls {

namespace {

// The table is allocated once and never destroyed, so messages that arrive while static objects
// are being torn down at exit still find it.
StateTable<ListBoxState>& states() {
    static auto* t = new StateTable<ListBoxState>;
    return *t;
}

// None counts as single, so a list with LBS_NOSEL refuses the messages for multiple selection as
// well.
bool is_single(const ListBoxState& s) {
    return s.model.mode == ListModel::Mode::Single || s.model.mode == ListModel::Mode::None;
}

// The structure starts with the current item height, so that height stands when there is no owner
// or the owner leaves the field alone. The lower limit of 1 keeps later divisions by the height
// valid; 255 is also the limit in set_item_height.
UINT measure(ListBoxState& s, int index, ULONG_PTR data) {
    HWND parent = owner_of(s);
    MEASUREITEMSTRUCT mis{owner_type(s), owner_id(s),
                          static_cast<UINT>(index), 0, static_cast<UINT>(s.item_height), data};
    if (parent) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return std::clamp<UINT>(mis.itemHeight, 1, 255);
}

// Must be called while the item is still in the model, because its data is read from there. Items
// with data 0 send nothing, so a list of plain strings is emptied without a message for each item.
void tell_deleted(ListBoxState& s, int index) {
    const ListItem& it = s.model.item(index);
    if (!it.data) return;
    HWND parent = owner_of(s);
    if (!parent) return;
    DELETEITEMSTRUCT dis{owner_type(s), owner_id(s), static_cast<UINT>(index), owner_item(s), it.data};
    SendMessage(parent, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// A negative result puts the fresh item before the existing one. Strings are compared without
// regard to case; otherwise the owner decides. With no owner to ask, the fresh item counts as
// coming after.
int compare_items(ListBoxState& s, const ListItem& fresh, int index, const ListItem& existing) {
    if (s.model.has_strings) return lstrcmpi(fresh.text.c_str(), existing.text.c_str());
    HWND parent = owner_of(s);
    if (!parent) return 1;
    COMPAREITEMSTRUCT cis{owner_type(s), owner_id(s), owner_item(s),
                          static_cast<UINT>(-1), fresh.data, static_cast<UINT>(index),
                          existing.data, s.locale};
    return static_cast<int>(SendMessage(parent, WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
}

LRESULT on_nc_create(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LONG st = GetWindowLong(hwnd, GWL_STYLE);
    // (A combo box's drop-down list keeps its thin border.)
    if ((st & WS_BORDER) && !((st & LBS_COMBOBOX) && (st & WS_POPUP))) {
        SetWindowLong(hwnd, GWL_STYLE, st & ~WS_BORDER);
        SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    }
    ListBoxState& s = list_box_state(hwnd);
    st = GetWindowLong(hwnd, GWL_STYLE);
    // The wish for scroll bars is kept in the state, because hiding a bar that is not needed also
    // clears its bit in the window style, and the style could then no longer tell.
    s.wants_vscroll = (st & WS_VSCROLL) != 0;
    s.wants_hscroll = (st & WS_HSCROLL) != 0;
    return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT on_create(ListBoxState& s) {
    DWORD st = s.style();
    // The tests are in order of rank: LBS_NOSEL beats LBS_EXTENDEDSEL, which beats LBS_MULTIPLESEL
    // when several are set.
    s.model.mode = (st & LBS_NOSEL)          ? ListModel::Mode::None
                   : (st & LBS_EXTENDEDSEL)  ? ListModel::Mode::Extended
                   : (st & LBS_MULTIPLESEL)  ? ListModel::Mode::Multiple
                                             : ListModel::Mode::Single;
    // An owner-drawn list holds text only if LBS_HASSTRINGS is set. Otherwise the lParam of an
    // added item is a bare value that must never be read as a string.
    s.model.has_strings = !s.owner_draw() || (st & LBS_HASSTRINGS);
    // The font height comes first, because measure offers it to the owner as the default. A fixed
    // owner-drawn list is measured once here; variable items are measured one by one in add_item.
    s.item_height = std::max(1, font_metrics(s.font).height);
    if (st & LBS_OWNERDRAWFIXED) s.item_height = static_cast<int>(measure(s, 0, 0));
    s.locale = GetUserDefaultLCID();
    update_scroll_bars(s);
    return 0;
}

LRESULT on_set_font(ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    s.font = HFONT(static_cast<std::uint32_t>(wParam));
    // An owner-drawn list keeps its item height, since that came from the owner and not from the
    // font.
    if (!s.owner_draw()) {
        s.item_height = std::max(1, font_metrics(s.font).height);
        keep_integral_height(s);
    }
    update_scroll_bars(s);
    if (lParam) invalidate(s);
    return 0;
}

// Only LB_ADDSTRING sorts; LB_INSERTSTRING puts the item where it is told even with LBS_SORT. An
// index of -1 means the end, and anything lower is refused.
LRESULT insert_string(ListBoxState& s, int index, LPARAM lParam, bool add) {
    std::string text;
    ULONG_PTR data = 0;
    if (s.model.has_strings) {
        if (lParam) text = reinterpret_cast<const char*>(lParam);
    } else {
        data = static_cast<ULONG_PTR>(lParam);
    }
    bool sorted = add && (s.style() & LBS_SORT);
    if (!add && index < -1) return LB_ERR;
    int at = add_item(s, std::move(text), data, add ? -1 : index, sorted);
    return at < 0 ? LB_ERR : at;
}

LRESULT delete_string(ListBoxState& s, int index) {
    if (!s.model.valid(index)) return LB_ERR;
    // The owner hears of it before the erase, while the item's index and data still hold, so that
    // it can free what the data refers to. The answer to the caller is the number of items left.
    tell_deleted(s, index);
    if (!IsWindow(s.hwnd)) return LB_ERR;
    s.model.erase(index);
    update_scroll_bars(s);
    invalidate(s);
    return s.model.count();
}

// Also runs on WM_DESTROY, when the window and its state still exist, so the owner can free its
// item data before WM_NCDESTROY drops the state.
LRESULT reset_content(ListBoxState& s) {
    for (int i = 0; i < s.model.count(); ++i) tell_deleted(s, i);
    if (!IsWindow(s.hwnd)) return 0;
    s.model.clear();
    // An empty list starts at the left edge again; the horizontal extent is a setting of the
    // caller and is kept.
    s.x_offset = 0;
    update_scroll_bars(s);
    invalidate(s);
    return 0;
}

// The caller's buffer must have room for the text and a closing zero, which the returned length
// leaves out: "abc" writes 4 bytes and returns 3. A null buffer only asks for the length. Without
// strings the item's data value is copied instead.
LRESULT get_text(ListBoxState& s, int index, LPARAM lParam) {
    if (!s.model.valid(index)) return LB_ERR;
    char* out = reinterpret_cast<char*>(lParam);
    if (!s.model.has_strings) {
        ULONG_PTR data = s.model.item(index).data;
        if (out) std::memcpy(out, &data, sizeof data);
        return sizeof data;
    }
    const std::string& t = s.model.item(index).text;
    if (out) {
        std::memcpy(out, t.data(), t.size());
        out[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
}

// An index of -1 takes the selection away and is still answered with LB_ERR. Nothing is sent to
// the owner, who hears only of changes made by the user.
LRESULT set_cur_sel(ListBoxState& s, int index) {
    if (!is_single(s)) return LB_ERR;
    s.model.set_current(index);
    if (s.model.valid(index)) ensure_visible(s, index);
    invalidate(s);
    return s.model.valid(index) ? index : LB_ERR;
}

LRESULT set_sel(ListBoxState& s, BOOL on, int index) {
    if (is_single(s)) return LB_ERR;
    // -1 means the whole list and leaves caret and anchor where they are. A single item takes the
    // caret, and the anchor too if it is being selected, so a later shift range starts from it.
    if (index == -1) {
        s.model.select_range(0, s.model.count() - 1, on != 0);
    } else {
        if (!s.model.valid(index)) return LB_ERR;
        s.model.set_selected(index, on != 0);
        s.model.caret = index;
        if (on) s.model.anchor = index;
    }
    invalidate(s);
    return 0;
}

LRESULT get_sel_items(ListBoxState& s, WPARAM max, LPARAM lParam) {
    if (is_single(s)) return LB_ERR;
    auto* out = reinterpret_cast<INT*>(lParam);
    std::vector<int> sel = s.model.selected_items();
    // The caller's room limits both the copy and the answer: 5 selected items with room for 3 fill
    // 3 entries and return 3.
    std::size_t n = std::min<std::size_t>(sel.size(), max);
    for (std::size_t i = 0; out && i < n; ++i) out[i] = sel[i];
    return static_cast<LRESULT>(n);
}

LRESULT select_string(ListBoxState& s, int start, LPARAM lParam) {
    // In a list without strings lParam is a data value, so it must not be used as a pointer; the
    // empty text stands in and the value goes to find as the last argument.
    const char* text = s.model.has_strings && lParam ? reinterpret_cast<const char*>(lParam) : "";
    int found = s.model.find(start, text, false, static_cast<ULONG_PTR>(lParam));
    if (found < 0) return LB_ERR;
    if (is_single(s)) {
        s.model.set_current(found);
    } else {
        // In a list with multiple selection the match is added, and items selected before stay
        // selected.
        s.model.set_selected(found, true);
        s.model.caret = found;
    }
    ensure_visible(s, found);
    invalidate(s);
    return found;
}

LRESULT set_item_height(ListBoxState& s, int index, LPARAM lParam) {
    int h = LOWORD(lParam);
    // A height of 0 would make the row calculations meaningless, so only 1 to 255 is taken. In a
    // variable list it applies to one item, otherwise to all of them, and then the index is
    // ignored.
    if (h <= 0 || h > 255) return LB_ERR;
    if (s.variable()) {
        if (!s.model.valid(index)) return LB_ERR;
        s.model.item(index).height = static_cast<UINT>(h);
    } else {
        s.item_height = h;
    }
    update_scroll_bars(s);
    invalidate(s);
    return 0;
}

LRESULT get_item_rect(ListBoxState& s, int index, LPARAM lParam) {
    // Index 0 is accepted in an empty list and gives the place where the first item would appear.
    if (!s.model.valid(index) && !(index == 0 && s.model.count() == 0)) return LB_ERR;
    if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = item_rect(s, index);
    return 0;
}

LRESULT set_caret_index(ListBoxState& s, int index, BOOL partial) {
    if (!s.model.valid(index)) return LB_ERR;
    s.model.caret = index;
    if (!partial) ensure_visible(s, index);
    invalidate(s);
    return 0;
}

LRESULT set_tab_stops(ListBoxState& s, WPARAM count, LPARAM lParam) {
    if (!(s.style() & LBS_USETABSTOPS)) return FALSE;
    // New stops replace the old ones; a count of 0 leaves a single stop of 32.
    s.tab_stops.clear();
    const INT* stops = reinterpret_cast<const INT*>(lParam);
    if (count == 0) s.tab_stops.push_back(32);
    for (WPARAM i = 0; stops && i < count; ++i) s.tab_stops.push_back(stops[i]);
    invalidate(s);
    return TRUE;
}

LRESULT on_set_redraw(ListBoxState& s, WPARAM on) {
    s.redraw = on != 0;
    // While redrawing was off, update_scroll_bars and invalidate did nothing, so both are made up
    // for here. Filling a list with many items in between therefore costs one repaint.
    if (s.redraw) {
        update_scroll_bars(s);
        invalidate(s);
    }
    return 0;
}

LRESULT on_focus(ListBoxState& s, bool gained) {
    HWND hwnd = s.hwnd;
    s.focused = gained;
    // Losing the focus ends a drag. The flag is cleared first because ReleaseCapture sends
    // WM_CAPTURECHANGED at once, and that comes back into this list's window procedure.
    if (!gained && s.tracking) {
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    draw_item_now(s, s.model.caret, ODA_FOCUS);
    // Drawing may call the owner, which could destroy the window, so the local hwnd is tested
    // before s is used again.
    if (IsWindow(hwnd)) list_notify(s, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

} // namespace

ListBoxState& list_box_state(HWND hwnd) {
    return states().ensure(hwnd);
}

// A combo box's list reports to the combo box itself, which is not the window that owner_of gives.
HWND notified(const ListBoxState& s) {
    return s.combo ? s.combo : parent_of(s.hwnd);
}

// LBS_NOTIFY is not tested here, so callers whose code depends on it must do so first. The send is
// the last step, and s is not touched after it, when the window may be gone.
void list_notify(ListBoxState& s, int code) {
    HWND to = notified(s);
    if (!to) return;
    SendMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(s.hwnd)), static_cast<WORD>(code)),
                static_cast<LPARAM>(s.hwnd.value));
}

// Owner messages about a combo box's items go to the parent of the combo box. With owner_type,
// owner_id and owner_item they carry the combo box's type, ID and window, so that parent need not
// know of the inner list.
HWND owner_of(const ListBoxState& s) {
    return s.combo ? parent_of(s.combo) : parent_of(s.hwnd);
}

UINT owner_type(const ListBoxState& s) {
    return s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
}

UINT owner_id(const ListBoxState& s) {
    return static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : s.hwnd));
}

HWND owner_item(const ListBoxState& s) {
    return s.combo ? s.combo : s.hwnd;
}

// This switches the receiver of notifications and owner messages, so it has to come before items
// are added if the combo box's parent is to measure and compare them.
void attach_list_to_combo(HWND list, HWND combo) {
    ListBoxState& s = list_box_state(list);
    s.combo = combo;
}

int add_item(ListBoxState& s, std::string text, ULONG_PTR data, int index, bool sorted) {
    ListItem item{std::move(text), data, false, static_cast<UINT>(s.item_height)};
    // Sorting replaces the index that was passed in. Each comparison may be a WM_COMPAREITEM to
    // the owner.
    if (sorted)
        index = s.model.sorted_position(item, [&](const ListItem& fresh, int i, const ListItem& existing) {
            return compare_items(s, fresh, i, existing);
        });
    if (!IsWindow(s.hwnd)) return -1;
    int at = s.model.insert(index, std::move(item));
    if (at < 0) return -1;
    // Measured after the insertion, because WM_MEASUREITEM names the item by its final index.
    // Until then the item has the common height.
    if (s.variable()) s.model.item(at).height = measure(s, at, data);
    update_scroll_bars(s);
    invalidate(s);
    return at;
}

LRESULT on_scroll(ListBoxState& s, int bar, WPARAM wParam) {
    int code = LOWORD(wParam);
    if (bar == SB_VERT && !s.multicolumn()) {
        // One item of the old page stays in view. The max keeps a window that shows a single item
        // moving.
        int page = std::max(1, page_size(s) - 1);
        int top = s.model.top;
        switch (code) {
        case SB_LINEUP: set_top(s, top - 1); break;
        case SB_LINEDOWN: set_top(s, top + 1); break;
        case SB_PAGEUP: set_top(s, top - page); break;
        case SB_PAGEDOWN: set_top(s, top + page); break;
        case SB_TOP: set_top(s, 0); break;
        // The count lies past the last item on purpose; set_top brings it back to the largest top
        // that fills the window.
        case SB_BOTTOM: set_top(s, s.model.count()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: set_top(s, static_cast<short>(HIWORD(wParam))); break;
        default: break;
        }
        return 0;
    }
    // A multicolumn list moves sideways by whole columns, whichever bar the message came from.
    if (s.multicolumn()) {
        int rows = rows_per_column(s);
        int top = s.model.top;
        int page = page_size(s);
        switch (code) {
        case SB_LINELEFT: set_top(s, top - rows); break;
        case SB_LINERIGHT: set_top(s, top + rows); break;
        case SB_PAGELEFT: set_top(s, top - page); break;
        case SB_PAGERIGHT: set_top(s, top + page); break;
        case SB_LEFT: set_top(s, 0); break;
        case SB_RIGHT: set_top(s, s.model.count()); break;
        case SB_THUMBTRACK:
        // The bar counts columns, as set in update_scroll_bars: position 3 with 5 rows makes item
        // 15 the top.
        case SB_THUMBPOSITION: set_top(s, static_cast<short>(HIWORD(wParam)) * rows); break;
        default: break;
        }
        return 0;
    }
    int w = width(client_rect(s.hwnd));
    // From here on the offset is in pixels, and one line step is the average width of a character
    // in the font.
    int step = std::max(1, font_metrics(s.font).average_width);
    int x = s.x_offset;
    switch (code) {
    case SB_LINELEFT: x -= step; break;
    case SB_LINERIGHT: x += step; break;
    case SB_PAGELEFT: x -= w; break;
    case SB_PAGERIGHT: x += w; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = s.horizontal_extent; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = static_cast<short>(HIWORD(wParam)); break;
    default: return 0;
    }
    // An extent of 500 in a client 200 wide allows offsets from 0 to 300. When the extent fits the
    // window, the upper limit is 0 and the list cannot move sideways.
    x = std::clamp(x, 0, std::max(0, s.horizontal_extent - w));
    if (x != s.x_offset) {
        s.x_offset = x;
        update_scroll_bars(s);
        invalidate(s);
    }
    return 0;
}

LRESULT CALLBACK list_box_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return on_nc_create(hwnd, wParam, lParam);
    // Answered before the state is looked up below. References to the state held further up the
    // call stack are dead after this, so code that sends messages must keep its own hwnd and test
    // it before using s again.
    if (message == WM_NCDESTROY) {
        states().erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ListBoxState& s = list_box_state(hwnd);
    // Most list messages carry the index in wParam. LB_SETSEL has it in lParam and does not use
    // this value.
    int index = static_cast<int>(wParam);
    switch (message) {
    case WM_CREATE:
        return on_create(s);
    case WM_DESTROY:
        reset_content(s);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog this keeps the arrow keys and typed characters coming to the list; the
        // dialog would otherwise use them to move between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        return on_focus(s, true);
    case WM_KILLFOCUS:
        return on_focus(s, false);
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // WM_PRINTCLIENT brings its device context in wParam; for WM_PAINT the 0 stands for none
        // given.
        PaintScope ps(hwnd, message == WM_PRINTCLIENT ? wParam : 0);
        if (ps.dc()) paint(s, ps.dc());
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, so it is not cleared separately before each painting.
        // paint therefore has to cover the whole client area.
        return 1;
    case WM_SIZE:
        keep_integral_height(s);
        if (IsWindow(hwnd)) {
            // A taller window can lower the largest allowed top, so the present top is clamped
            // again. set_top does nothing if it still fits, hence the explicit update and repaint
            // after it.
            set_top(s, s.model.top);
            update_scroll_bars(s);
            invalidate(s);
        }
        return 0;
    case WM_SETFONT:
        return on_set_font(s, wParam, lParam);
    case WM_GETFONT:
        return static_cast<LRESULT>(s.font.value);
    case WM_SETREDRAW:
        return on_set_redraw(s, wParam);
    case WM_ENABLE:
        invalidate(s);
        return 0;
    case WM_KEYDOWN:
        return on_key_down(s, wParam);
    case WM_CHAR:
        return on_char(s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
        return on_mouse(s, message, wParam, lParam);
    case WM_CANCELMODE:
        // A cancelled drag is reported as LBN_SELCANCEL. As in on_focus, the flag goes first,
        // before the capture is released.
        if (s.tracking) {
            s.tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (s.style() & LBS_NOTIFY) list_notify(s, LBN_SELCANCEL);
        }
        return 0;
    case WM_MOUSEWHEEL:
        set_top(s, s.model.top + (static_cast<short>(HIWORD(wParam)) > 0 ? -3 : 3));
        return 0;
    case WM_VSCROLL:
        return on_scroll(s, SB_VERT, wParam);
    case WM_HSCROLL:
        return on_scroll(s, SB_HORZ, wParam);

    case LB_ADDSTRING:
        return insert_string(s, -1, lParam, true);
    case LB_INSERTSTRING:
        return insert_string(s, index, lParam, false);
    case LB_DELETESTRING:
        return delete_string(s, index);
    case LB_RESETCONTENT:
        return reset_content(s);
    case LB_GETCOUNT:
        return s.model.count();
    case LB_GETTEXT:
        return get_text(s, index, lParam);
    case LB_GETTEXTLEN:
        if (!s.model.valid(index)) return LB_ERR;
        return s.model.has_strings ? static_cast<LRESULT>(s.model.item(index).text.size())
                                   : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETCURSEL:
        // With single selection this is the selected item or LB_ERR; with multiple selection it is
        // the caret item, selected or not.
        if (is_single(s)) return s.model.current() >= 0 ? s.model.current() : LB_ERR;
        return s.model.caret;
    case LB_SETCURSEL:
        return set_cur_sel(s, index);
    case LB_GETSEL:
        if (!s.model.valid(static_cast<int>(wParam))) return LB_ERR;
        return s.model.selected(index) ? 1 : 0;
    case LB_SETSEL:
        return set_sel(s, static_cast<BOOL>(wParam), static_cast<int>(lParam));
    case LB_GETSELCOUNT:
        return is_single(s) ? LB_ERR : s.model.selected_count();
    case LB_GETSELITEMS:
        return get_sel_items(s, wParam, lParam);
    case LB_SELITEMRANGE:
        if (is_single(s)) return LB_ERR;
        // Both ends are 16-bit halves of lParam here, while LB_SELITEMRANGEEX below has a whole
        // parameter for each.
        s.model.select_range(LOWORD(lParam), HIWORD(lParam), wParam != 0);
        invalidate(s);
        return 0;
    case LB_SELITEMRANGEEX: {
        if (is_single(s)) return LB_ERR;
        int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
        // The order of the ends says what to do: first 2 and last 5 selects the range, first 5 and
        // last 2 takes its selection away.
        s.model.select_range(first, last, first <= last);
        invalidate(s);
        return 0;
    }
    case LB_GETITEMDATA:
        return s.model.valid(index) ? static_cast<LRESULT>(s.model.item(index).data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!s.model.valid(index)) return LB_ERR;
        s.model.item(index).data = static_cast<ULONG_PTR>(lParam);
        return 0;
    case LB_GETITEMHEIGHT:
        // Only variable lists need a valid index, since all items of other lists have the same
        // height.
        if (s.variable() && !s.model.valid(index)) return LB_ERR;
        return height_of(s, index);
    case LB_SETITEMHEIGHT:
        return set_item_height(s, index, lParam);
    case LB_GETITEMRECT:
        return get_item_rect(s, index, lParam);
    case LB_GETTOPINDEX:
        return s.model.top;
    case LB_SETTOPINDEX:
        if (!s.model.valid(index) && !(index == 0 && s.model.count() == 0)) return LB_ERR;
        set_top(s, index);
        return 0;
    case LB_GETCARETINDEX:
        return s.model.count() ? s.model.caret : 0;
    case LB_SETCARETINDEX:
        return set_caret_index(s, index, static_cast<BOOL>(lParam));
    case LB_GETANCHORINDEX:
        return s.model.anchor;
    case LB_SETANCHORINDEX:
        // -1 is allowed and removes the anchor; a shift selection then has no start, and
        // select_by_user treats it as an ordinary one.
        if (!s.model.valid(index) && index != -1) return LB_ERR;
        s.model.anchor = index;
        return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const char* text = s.model.has_strings && lParam ? reinterpret_cast<const char*>(lParam) : "";
        int found = s.model.find(index, text, message == LB_FINDSTRINGEXACT,
                                 static_cast<ULONG_PTR>(lParam));
        return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING:
        return select_string(s, index, lParam);
    case LB_DIR:
        return add_directory_listing(s, static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
    case LB_ADDFILE: {
        const char* name = reinterpret_cast<const char*>(lParam);
        // The name is added as it comes, without a look at the disk, and a null name becomes an
        // empty text.
        int at = add_item(s, name ? name : "", 0, -1, (s.style() & LBS_SORT) != 0);
        return at < 0 ? LB_ERR : at;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        int i = item_from_point(s, lparam_point(lParam), &outside);
        // The low word is the nearest item and the high word the outside flag: item 7 with the
        // point outside gives 0x00010007.
        return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_SETCOLUMNWIDTH:
        // A width of 0 or less makes column_width fall back to the full client width, so one
        // column fills the window.
        s.column_width = static_cast<int>(wParam);
        update_scroll_bars(s);
        invalidate(s);
        return 0;
    case LB_SETTABSTOPS:
        return set_tab_stops(s, wParam, lParam);
    case LB_GETHORIZONTALEXTENT:
        return s.horizontal_extent;
    case LB_SETHORIZONTALEXTENT:
        s.horizontal_extent = static_cast<int>(wParam);
        update_scroll_bars(s);
        invalidate(s);
        return 0;
    // Returns the locale that was set before. The new one is passed to the owner in
    // WM_COMPAREITEM; items already in the list are not sorted again.
    case LB_SETLOCALE: {
        LCID old = s.locale;
        s.locale = static_cast<LCID>(wParam);
        return static_cast<LRESULT>(old);
    }
    case LB_GETLOCALE:
        return static_cast<LRESULT>(s.locale);
    case LB_INITSTORAGE:
        // Nothing is reserved; the answer is just the present count plus the number of items asked
        // for.
        return s.model.count() + static_cast<int>(wParam);
    case LB_SETCOUNT:
        return LB_ERR;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace zw::controls
