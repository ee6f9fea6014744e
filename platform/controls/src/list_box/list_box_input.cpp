// Selection by the user: keys, type-ahead and the redrawing of what
// changed.
#include <algorithm>
#include <functional>

#include "list_box_control.h"
#include "win/core.h"
#include "zw/codepage.h"

namespace zw::controls {

namespace {

constexpr DWORD kTypeAheadMs = 1000;

bool notifies(const ListBoxState& s) {
    return (s.style() & LBS_NOTIFY) != 0;
}

// Runs a change of the selection or caret and redraws the items it
// touched, as the owner expects: ODA_SELECT for a selection change,
// ODA_FOCUS for the focus rectangle.
void changing(ListBoxState& s, const std::function<void()>& change) {
    // The change may touch any number of items, so the whole selection is copied first and
    // compared afterwards to find the items to redraw.
    int n = s.model.count();
    std::vector<bool> before(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) before[static_cast<std::size_t>(i)] = s.model.selected(i);
    int caret = s.model.caret, top = s.model.top;
    change();
    if (s.model.top != top) return; // scrolled: everything is painted again
    // The focus is drawn in order: first the item that loses the caret, then the selection
    // changes, last the item that gains it. Without the input focus a caret move alone draws
    // nothing.
    if (caret != s.model.caret && s.focused) draw_item_now(s, caret, ODA_FOCUS);
    for (int i = 0; i < std::min(n, s.model.count()); ++i)
        if (before[static_cast<std::size_t>(i)] != s.model.selected(i)) draw_item_now(s, i, ODA_SELECT);
    if (caret != s.model.caret && s.focused) draw_item_now(s, s.model.caret, ODA_FOCUS);
}

// Gives 0 for an empty list, because the upper limit is kept from falling below 0.
int clamp_index(const ListBoxState& s, int i) {
    return std::clamp(i, 0, std::max(0, s.model.count() - 1));
}

} // namespace

// Leaves the selection alone. Scrolling happens inside the change, so that changing sees the new
// top and leaves the drawing to the repaint that scrolling asked for.
void move_caret(ListBoxState& s, int index) {
    if (!s.model.valid(index)) return;
    changing(s, [&] {
        s.model.caret = index;
        ensure_visible(s, index);
    });
}

// Shift and ctrl matter only in Extended mode. The caller sends LBN_SELCHANGE, since only it knows
// the selection from before.
void select_by_user(ListBoxState& s, int index, bool shift, bool ctrl) {
    if (!s.model.valid(index)) return;
    changing(s, [&] {
        switch (s.model.mode) {
        case ListModel::Mode::Single:
            s.model.set_current(index);
            break;
        case ListModel::Mode::None:
            s.model.caret = index;
            break;
        // Only the caret moves here; the selected state of the item is the caller's to toggle, as
        // the space key does in on_key_down.
        case ListModel::Mode::Multiple:
            s.model.caret = index;
            break;
        case ListModel::Mode::Extended:
            // The anchor stays where it is, so repeated shift moves all reach from the same item:
            // with anchor 3, shift to 6 selects 3 to 6, and shift to 5 then clears that and
            // selects 3 to 5. Ctrl held as well keeps what was selected before.
            if (shift && s.model.anchor >= 0) {
                if (!ctrl) s.model.clear_selection();
                s.model.select_range(s.model.anchor, index, true);
            } else if (!ctrl) {
                s.model.clear_selection();
                s.model.set_selected(index, true);
                s.model.anchor = index;
            } else {
                // Ctrl keeps the selection and only sets where a later range begins.
                s.model.anchor = index;
            }
            s.model.caret = index;
            break;
        }
        ensure_visible(s, index);
    });
}

LRESULT on_key_down(ListBoxState& s, WPARAM vk) {
    HWND hwnd = s.hwnd;
    int caret = s.model.caret;
    // The owner sees the key first. -2 means it dealt with the key itself, a valid index becomes
    // the item the key starts from, and other answers such as -1 keep the caret. The window may be
    // destroyed during the send and its state with it, so the local hwnd is tested and not s.
    if (s.style() & LBS_WANTKEYBOARDINPUT) {
        HWND parent = owner_of(s);
        LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(caret)),
                                         static_cast<LPARAM>(owner_item(s).value))
                           : -1;
        if (!IsWindow(hwnd) || r == -2) return 0;
        if (r >= 0 && s.model.valid(static_cast<int>(r))) caret = static_cast<int>(r);
    }
    int n = s.model.count();
    if (n == 0) return 0;
    bool shift = key_down(VK_SHIFT), ctrl = key_down(VK_CONTROL);
    int page = page_size(s);
    // Left and right move by a whole column; in a single column the step is 1, so they act like up
    // and down.
    int rows = s.multicolumn() ? rows_per_column(s) : 1;
    int target = -1;
    switch (vk) {
    case VK_UP:
        target = caret - 1;
        break;
    case VK_DOWN:
        // With nothing selected, the first key selects the focus item.
        target = (s.model.mode == ListModel::Mode::Single && s.model.current() < 0) ? caret : caret + 1;
        break;
    case VK_LEFT:
        target = caret - rows;
        break;
    case VK_RIGHT:
        target = caret + rows;
        break;
    case VK_PRIOR:
        // In a single column one item of the old page stays in view: with a page of 10 the caret
        // goes from 20 to 11. A page of 1 still moves by one item. Columns move by the full page.
        target = caret - std::max(1, page - (s.multicolumn() ? 0 : 1));
        break;
    case VK_NEXT:
        target = caret + std::max(1, page - (s.multicolumn() ? 0 : 1));
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = n - 1;
        break;
    case VK_SPACE:
        if (s.model.mode == ListModel::Mode::Multiple) {
            changing(s, [&] { s.model.set_selected(caret, !s.model.selected(caret)); });
        } else if (s.model.mode == ListModel::Mode::Extended) {
            select_by_user(s, caret, shift, false);
            if (ctrl) changing(s, [&] { s.model.set_selected(caret, !s.model.selected(caret)); });
        } else {
            return 0;
        }
        if (notifies(s)) list_notify(s, LBN_SELCHANGE);
        return 0;
    default:
        return 0;
    }
    // Moves past either end stop at the first or last item.
    target = clamp_index(s, target);
    int before = s.model.current();
    if (s.model.mode == ListModel::Mode::Multiple) {
        move_caret(s, target);
    } else if (s.model.mode == ListModel::Mode::Extended) {
        if (ctrl && !shift)
            move_caret(s, target);
        else
            select_by_user(s, target, shift, ctrl);
    } else {
        select_by_user(s, target, false, false);
    }
    // Only in Single mode is a key that changed nothing kept quiet: Up on the selected first item
    // leaves current() at 0 and sends no LBN_SELCHANGE.
    bool changed = s.model.mode != ListModel::Mode::Single || s.model.current() != before;
    if (changed && notifies(s) && IsWindow(hwnd)) list_notify(s, LBN_SELCHANGE);
    return 0;
}

LRESULT on_char(ListBoxState& s, WPARAM ch) {
    HWND hwnd = s.hwnd;
    DWORD st = s.style();
    int caret = s.model.caret;
    // Without strings there is no text to search, so the owner picks the item for the character. A
    // negative answer ends the handling here.
    if ((st & LBS_WANTKEYBOARDINPUT) && !s.model.has_strings) {
        HWND parent = owner_of(s);
        LRESULT r = parent ? SendMessage(parent, WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(ch), static_cast<WORD>(caret)),
                                         static_cast<LPARAM>(owner_item(s).value))
                           : -1;
        if (!IsWindow(hwnd) || r < 0) return 0;
        if (!s.model.valid(static_cast<int>(r))) return 0;
        int before = s.model.current();
        select_by_user(s, static_cast<int>(r), false, false);
        if (notifies(s) && (s.model.current() != before || s.model.mode != ListModel::Mode::Single))
            list_notify(s, LBN_SELCHANGE);
        return 0;
    }
    // Keys such as Enter, Escape and Backspace also arrive as characters, below 32, and must not
    // get into the search text.
    if (!s.model.has_strings || ch < 32) return 0;
    // Characters typed in quick succession search for the item that begins
    // with all of them; one letter typed again steps through its items.
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // is 0x200, or 512 ms, so the text is kept.
    if (now - s.typed_at > kTypeAheadMs) s.typed.clear();
    s.typed_at = now;
    s.typed.push_back(static_cast<char>(ch));
    auto folded = [](char c) { return zw::upper_1252(static_cast<unsigned char>(c)); };
    bool same = std::all_of(s.typed.begin(), s.typed.end(),
                            [&](char c) { return folded(c) == folded(s.typed[0]); });
    int found;
    // The search starts after the index it is given. A repeated letter passes the caret to go on
    // to the next match. A longer text passes caret - 1, so that the item found for "b" is tried
    // again first when "be" is typed.
    if (same)
        found = s.model.find(caret, std::string_view(s.typed).substr(0, 1), false, 0);
    else
        found = s.model.find(caret - 1, s.typed, false, 0);
    if (found < 0) return 0;
    int before = s.model.current();
    // Typing in a Multiple list moves only the caret, so the items already picked stay as they
    // are.
    if (s.model.mode == ListModel::Mode::Multiple)
        move_caret(s, found);
    else
        select_by_user(s, found, false, false);
    if (notifies(s) && (s.model.current() != before || s.model.mode != ListModel::Mode::Single))
        list_notify(s, LBN_SELCHANGE);
    return 0;
}

} // namespace zw::controls
