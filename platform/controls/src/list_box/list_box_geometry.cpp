// Where the items of a list box are, scrolling and the scroll bars.
#include <algorithm>

#include "list_box_control.h"
#include "win/scroll_bar.h"

namespace zw::controls {

DWORD ListBoxState::style() const {
    return style_of(hwnd);
}
bool ListBoxState::owner_draw() const {
    return (style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Multicolumn wins over LBS_OWNERDRAWVARIABLE: the column layout finds an item by division, and
// that works only when each row has the same height.
bool ListBoxState::variable() const {
    return (style() & LBS_OWNERDRAWVARIABLE) != 0 && !multicolumn();
}
bool ListBoxState::multicolumn() const {
    return (style() & LBS_MULTICOLUMN) != 0;
}

int height_of(const ListBoxState& s, int index) {
    if (s.variable() && s.model.valid(index)) return static_cast<int>(s.model.item(index).height);
    return s.item_height;
}

// Only whole rows count, so a client 100 high with items 16 high holds 6. The result is at least 1
// because callers divide by it, even when the window has no height yet.
int rows_per_column(const ListBoxState& s) {
    return std::max(1, height(client_rect(s.hwnd)) / std::max(1, s.item_height));
}

namespace {

int column_width(const ListBoxState& s) {
    return s.column_width > 0 ? s.column_width : std::max(1, width(client_rect(s.hwnd)));
}

// Rounds down where plain division rounds toward zero, so that items before the top fall into
// negative columns. floor_div(-1, 5) is -((1 + 4) / 5) = -1, while -1 / 5 would be 0 and put the
// item in the first shown column. b must be positive.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The largest top index that still fills the client area.
int max_top(const ListBoxState& s) {
    int n = s.model.count();
    if (n == 0) return 0;
    if (s.multicolumn()) {
        int rows = rows_per_column(s);
        int columns_shown = std::max(1, width(client_rect(s.hwnd)) / column_width(s));
        // Rounded up, so a partly filled last column counts as well. 11 items in 5 rows make 3
        // columns; with 2 shown, the largest top is (3 - 2) * 5 = 5, which is the start of a
        // column.
        int columns = (n + rows - 1) / rows;
        return std::max(0, columns - columns_shown) * rows;
    }
    int room = height(client_rect(s.hwnd));
    // Adds heights from the last item backwards while they fit. For 10 items of 20 in a room of
    // 50, items 9 and 8 use 40, item 7 would make 60, and the top becomes 8. If not even the last
    // item fits, i + 1 is n and the min below brings it back to n - 1.
    int i = n - 1, used = 0;
    while (i >= 0 && used + height_of(s, i) <= room) used += height_of(s, i--);
    return std::min(n - 1, std::max(0, i + 1));
}

} // namespace

// The result is in client coordinates relative to the top item and is not clipped, so items above
// the top get a negative y. The index is not checked here.
RECT item_rect(const ListBoxState& s, int index) {
    RECT client = client_rect(s.hwnd);
    int right = std::max(client.right, s.horizontal_extent) - s.x_offset;
    if (s.multicolumn()) {
        int rows = rows_per_column(s);
        // With 5 rows, the item just before the top has rel -1, which gives col -1 and row -1 + 5
        // = 4: the last row of the column to the left of the client area.
        int rel = index - s.model.top;
        int col = floor_div(rel, rows);
        int row = rel - col * rows;
        int x = col * column_width(s);
        return RECT{x, row * s.item_height, x + column_width(s), (row + 1) * s.item_height};
    }
    int y = 0;
    if (s.variable()) {
        if (index >= s.model.top)
            for (int i = s.model.top; i < index; ++i) y += height_of(s, i);
        else
            for (int i = index; i < s.model.top; ++i) y -= height_of(s, i);
    } else {
        y = (index - s.model.top) * s.item_height;
    }
    return RECT{-s.x_offset, y, right, y + height_of(s, index)};
}

// The index is usable even for a point that misses the items: it is clamped to the nearest valid
// one, and the optional flag says that the point was outside. An empty list gives 0.
int item_from_point(const ListBoxState& s, POINT p, bool* outside) {
    RECT client = client_rect(s.hwnd);
    bool out = p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom;
    int n = s.model.count();
    int index = 0;
    if (n > 0) {
        if (s.multicolumn()) {
            int rows = rows_per_column(s);
            int col = floor_div(p.x, column_width(s));
            // The strip below the last whole row belongs to that row. Without the clamp it would
            // yield row number rows, which is the first item of the next column.
            int row = std::clamp(floor_div(p.y, std::max(1, s.item_height)), 0, rows - 1);
            index = s.model.top + col * rows + row;
        } else if (s.variable()) {
            int y = 0;
            index = s.model.top;
            if (p.y < 0) {
                index = std::max(0, s.model.top - 1);
            } else {
                while (index < n - 1 && y + height_of(s, index) <= p.y) y += height_of(s, index++);
            }
        } else {
            index = s.model.top + floor_div(p.y, std::max(1, s.item_height));
        }
        // Tested before the clamp, which would hide that the point lay past the last item.
        if (index >= n) out = true;
        index = std::clamp(index, 0, n - 1);
    }
    if (outside) *outside = out;
    return index;
}

int page_size(const ListBoxState& s) {
    RECT client = client_rect(s.hwnd);
    if (s.multicolumn()) {
        int columns = std::max(1, width(client) / column_width(s));
        return rows_per_column(s) * columns;
    }
    if (s.variable()) {
        // With variable heights the page depends on the current top. Heights 20, 30 and 40 in a
        // client 60 high add up to 20, 50 and 90, so the page is 2.
        int used = 0, shown = 0;
        for (int i = s.model.top; i < s.model.count(); ++i) {
            used += height_of(s, i);
            if (used > height(client)) break;
            ++shown;
        }
        return std::max(1, shown);
    }
    return std::max(1, height(client) / std::max(1, s.item_height));
}

// In a multicolumn list the top must be the first item of a column, so 7 with 5 rows becomes 5. An
// unchanged top returns without redrawing, so a caller that needs a repaint anyway must ask for
// it.
void set_top(ListBoxState& s, int top) {
    int t = std::clamp(top, 0, max_top(s));
    if (s.multicolumn()) t -= t % rows_per_column(s);
    if (t == s.model.top) return;
    s.model.top = t;
    update_scroll_bars(s);
    invalidate(s);
}

void ensure_visible(ListBoxState& s, int index) {
    if (!s.model.valid(index)) return;
    if (s.multicolumn()) {
        int rows = rows_per_column(s);
        // The page is a whole number of columns. To show item 17 with 5 rows and a page of 10, the
        // top becomes 15 - (10 - 5) = 10, which makes the item's column the last one in view.
        int page = page_size(s);
        if (index < s.model.top)
            set_top(s, index - index % rows);
        else if (index >= s.model.top + page)
            set_top(s, (index - index % rows) - (page - rows));
        return;
    }
    if (index < s.model.top) {
        set_top(s, index);
        return;
    }
    RECT client = client_rect(s.hwnd);
    RECT r = item_rect(s, index);
    if (r.bottom <= client.bottom) return;
    // Scroll until the item's bottom is shown (or it is the top item).
    int top = s.model.top;
    // Each item dropped at the top moves the bottom up by its height. Item 4 with heights of 20
    // ends at 100; in a client of 50 it goes to 80, 60, 40, and the top becomes 3. The top stops
    // at index at the latest, so it remains a valid item.
    int bottom = r.bottom;
    while (top < index && bottom > client.bottom) bottom -= height_of(s, top++);
    s.model.top = top;
    update_scroll_bars(s);
    invalidate(s);
}

void update_scroll_bars(ListBoxState& s) {
    // Skipped while redrawing is off; on_set_redraw calls this again when it is turned on.
    if (!s.redraw) return;
    DWORD st = s.style();
    UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS | ((st & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    int n = s.model.count();
    if (s.multicolumn()) {
        if (!s.wants_hscroll) return;
        int rows = rows_per_column(s);
        // This bar counts columns, not items, so on_scroll multiplies the thumb position by the
        // rows to get an item.
        int columns = (n + rows - 1) / rows;
        int shown = std::max(1, width(client_rect(s.hwnd)) / column_width(s));
        SCROLLINFO si{sizeof si, mask, 0, std::max(0, columns - 1), static_cast<UINT>(shown),
                      s.model.top / rows, 0};
        SetScrollInfo(s.hwnd, SB_HORZ, &si, TRUE);
        return;
    }
    if (s.wants_vscroll) {
        // A scroll bar's last position is its maximum less the page plus 1. For 10 items and a
        // page of 4 that is 9 - 4 + 1 = 6, the first item of the last full page.
        SCROLLINFO si{sizeof si, mask, 0, std::max(0, n - 1), static_cast<UINT>(page_size(s)),
                      s.model.top, 0};
        SetScrollInfo(s.hwnd, SB_VERT, &si, TRUE);
    }
    if (s.wants_hscroll) {
        int w = width(client_rect(s.hwnd));
        SCROLLINFO si{sizeof si, mask, 0, std::max(0, s.horizontal_extent - 1),
                      static_cast<UINT>(std::max(1, w)), s.x_offset, 0};
        SetScrollInfo(s.hwnd, SB_HORZ, &si, TRUE);
    }
}

void keep_integral_height(ListBoxState& s) {
    // SetWindowPos below sends WM_SIZE, which calls this function again; the flag ends that nested
    // call.
    if (s.sizing) return;
    RECT wr{};
    GetWindowRect(s.hwnd, &wr);
    // The height asked for is kept, so that a new font or item height
    // trims it afresh rather than what an earlier trim left; a height set
    // by someone else is a new request.
    if (height(wr) != s.trimmed_height) s.requested_height = height(wr);
    s.trimmed_height = height(wr);
    DWORD st = s.style();
    if ((st & LBS_NOINTEGRALHEIGHT) || s.variable()) return;
    int frame = height(wr) - height(client_rect(s.hwnd));
    int client = s.requested_height - frame;
    int rows = client / std::max(1, s.item_height);
    // A request of 104 with a frame of 4 leaves 100; items of 16 make 6 rows and a target of 100.
    // If the item height then becomes 20, the kept request of 104 gives 5 full rows and the window
    // grows back to 104. When not even one row fits, the request stands untrimmed.
    int target = s.requested_height - (rows > 0 ? client - rows * s.item_height : 0);
    if (target == height(wr)) return;
    // Remembered so that the next call takes this height for its own trim and leaves
    // requested_height alone.
    s.trimmed_height = target;
    s.sizing = true;
    SetWindowPos(s.hwnd, HWND(), 0, 0, width(wr), target, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s.sizing = false;
}

void invalidate(ListBoxState& s) {
    if (s.redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
}

} // namespace zw::controls
