// Drawing a list box: its own items, or WM_DRAWITEM to the owner.
#include <algorithm>

#include "list_box_control.h"

namespace zw::controls {

namespace {

// Converts tab stops from dialog units, four to an average character width. It multiplies before
// dividing to keep precision: 10 units at width 7 give 70 / 4 = 17, while dividing first would
// give 14.
std::vector<INT> tab_pixels(const ListBoxState& s) {
    std::vector<INT> px;
    int unit = font_metrics(s.font).average_width;
    for (int du : s.tab_stops) px.push_back(du * unit / 4);
    return px;
}

// A list in None mode never reports ODS_SELECTED, whatever flags its items hold. The focus state
// needs both the window focus and the caret on this item.
UINT item_state(const ListBoxState& s, int index) {
    UINT state = 0;
    if (s.model.mode != ListModel::Mode::None && s.model.selected(index)) state |= ODS_SELECTED;
    if (s.focused && index == s.model.caret) state |= ODS_FOCUS;
    if (s.style() & WS_DISABLED) state |= ODS_DISABLED;
    return state;
}

void owner_draw(ListBoxState& s, HDC dc, int index, UINT action, UINT state, RECT r) {
    HWND parent = owner_of(s);
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = owner_type(s);
    dis.CtlID = owner_id(s);
    // For an empty list the index is -1, which the owner receives as the largest UINT, with
    // itemData 0.
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = owner_item(s);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = s.model.valid(index) ? s.model.item(index).data : 0;
    // SendMessage returns only after the owner has handled the message, so passing the address of
    // a local structure works.
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void draw_own(ListBoxState& s, HDC dc, int index, UINT state, RECT r, HBRUSH back,
              COLORREF text_color) {
    if (state & ODS_SELECTED) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        FillRect(dc, &r, back);
        SetTextColor(dc, (state & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : text_color);
    }
    SetBkMode(dc, TRANSPARENT);
    if (s.model.valid(index)) {
        const std::string& t = s.model.item(index).text;
        int x = r.left + 2;
        if (s.style() & LBS_USETABSTOPS) {
            std::vector<INT> tabs = tab_pixels(s);
            // Passing x as the tab origin measures the stops from the start of the text rather
            // than from the window edge. With no stops set, a count of 0 and a null pointer select
            // the default spacing.
            TabbedTextOut(dc, x, r.top, t.data(), static_cast<int>(t.size()),
                          static_cast<int>(tabs.size()), tabs.empty() ? nullptr : tabs.data(), x);
        } else {
            TextOut(dc, x, r.top, t.data(), static_cast<int>(t.size()));
        }
    }
    // Puts back the caller's colour, since a highlighted or disabled item changed it in a DC that
    // paint shares among items.
    SetTextColor(dc, text_color);
    // DrawFocusRect inverts pixels, so it has to follow the fill and the text.
    if (state & ODS_FOCUS) DrawFocusRect(dc, &r);
}

// Chooses between the owner and the built-in drawing for one item. Both paint and draw_item_now go
// through here, so the two routes show an item the same way.
void draw_item(ListBoxState& s, HDC dc, int index, UINT action, HBRUSH back, COLORREF text) {
    RECT r = item_rect(s, index);
    if (s.model.count() == 0) {
        // An empty list shows the focus alone.
        r = RECT{0, 0, width(client_rect(s.hwnd)), s.item_height};
        if (!s.focused) return;
        if (s.owner_draw())
            owner_draw(s, dc, -1, ODA_FOCUS, ODS_FOCUS, r);
        else
            DrawFocusRect(dc, &r);
        return;
    }
    UINT state = item_state(s, index);
    if (s.owner_draw())
        owner_draw(s, dc, index, action, state, r);
    else
        draw_own(s, dc, index, state, r, back, text);
}

} // namespace

void paint(ListBoxState& s, HDC dc) {
    RECT client = client_rect(s.hwnd);
    Selected font(dc, font_or_system(s.font));
    HBRUSH back = control_brush(s.hwnd, dc, WM_CTLCOLORLISTBOX, notified(s));
    // Read after control_brush, because a WM_CTLCOLORLISTBOX handler may set the text colour in
    // this DC.
    COLORREF text = GetTextColor(dc);
    FillRect(dc, &client, back);
    int n = s.model.count();
    if (n == 0) {
        draw_item(s, dc, -1, ODA_DRAWENTIRE, back, text);
        return;
    }
    // Starts at the first shown item and stops at the first one wholly past the edge: the right
    // edge with columns, the bottom otherwise. An item cut by the edge is still drawn.
    for (int i = s.model.top; i < n; ++i) {
        RECT r = item_rect(s, i);
        if (s.multicolumn()) {
            if (r.left >= client.right) break;
        } else if (r.top >= client.bottom) {
            break;
        }
        draw_item(s, dc, i, ODA_DRAWENTIRE, back, text);
    }
}

void draw_item_now(ListBoxState& s, int index, UINT action) {
    if (!s.redraw || !IsWindowVisible(s.hwnd)) return;
    // The index is checked only when there are items; an empty list passes any index on, and
    // draw_item then shows just the focus.
    if (s.model.count() > 0 && !s.model.valid(index)) return;
    RECT client = client_rect(s.hwnd);
    if (s.model.count() > 0) {
        RECT r = item_rect(s, index), shown;
        if (!IntersectRect(&shown, &r, &client)) return;
    }
    // Draws straight to the window instead of invalidating, so the change shows without waiting
    // for WM_PAINT.
    ClientDc dc(s.hwnd);
    if (!dc.dc()) return;
    Selected font(dc.dc(), font_or_system(s.font));
    HBRUSH back = control_brush(s.hwnd, dc.dc(), WM_CTLCOLORLISTBOX, notified(s));
    COLORREF text = GetTextColor(dc.dc());
    draw_item(s, dc.dc(), index, action, back, text);
}

} // namespace zw::controls
