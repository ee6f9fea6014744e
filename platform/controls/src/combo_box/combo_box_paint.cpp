// Where the parts of a combo box go and how its face is drawn.
#include <algorithm>

#include "combo_box_control.h"
#include "win/edit.h"
#include "win/list_box.h"

namespace zw::controls {

DWORD ComboState::style() const {
    return style_of(hwnd);
}

// The strip at the top that holds the text and the button. A window shorter than field_height cuts
// it off at its own bottom edge.
RECT field_rect(const ComboState& s) {
    RECT r = client_rect(s.hwnd);
    r.bottom = std::min<LONG>(r.bottom, s.field_height);
    return r;
}

RECT button_rect(const ComboState& s) {
    // A simple combo box has no drop button. The empty rectangle says nothing about where the text
    // ends, so layout takes the right edge from the field instead.
    if (s.kind() == CBS_SIMPLE) return RECT{};
    RECT inner = field_rect(s);
    InflateRect(&inner, -2, -2);
    // When the field is narrower than a scroll bar arrow the button takes all of it: with inner
    // from 2 to 12 and an arrow of 17, 12 - 17 = -5 is raised to 2.
    return RECT{std::max(inner.left, inner.right - GetSystemMetrics(SM_CXVSCROLL)), inner.top, inner.right,
                inner.bottom};
}

void layout(ComboState& s) {
    RECT inner = field_rect(s);
    InflateRect(&inner, -2, -2);
    // The edit keeps one pixel free on each side. In a client 100 wide with a field height of 22
    // and an arrow of 17, inner runs from 2 to 98 and the button starts at 81, so the edit sits at
    // x = 3 with width 81 - 2 - 2 = 77.
    if (s.edit) {
        RECT b = button_rect(s);
        int right = s.kind() == CBS_SIMPLE ? inner.right : b.left;
        SetWindowPos(s.edit, HWND(), inner.left + 1, inner.top + 1, std::max(0, right - inner.left - 2),
                     std::max(0, height(inner) - 2), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (s.list && s.kind() == CBS_SIMPLE) {
        RECT client = client_rect(s.hwnd);
        SetWindowPos(s.list, HWND(), 0, s.field_height, width(client),
                     std::max(0, height(client) - s.field_height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// No list and no selection look the same to callers, since LB_GETCURSEL answers LB_ERR, which is
// also -1.
int current(const ComboState& s) {
    return s.list ? static_cast<int>(SendMessage(s.list, LB_GETCURSEL, 0, 0)) : -1;
}

namespace {

std::string item_text(const ComboState& s, int index) {
    if (index < 0 || !s.has_strings()) return {};
    LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len < 0) return {};
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer has one byte
    // more and is trimmed afterwards.
    std::string t(static_cast<std::size_t>(len) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(len));
    return t;
}

void paint_selection_field(ComboState& s, HDC dc, RECT area) {
    bool enabled = IsWindowEnabled(s.hwnd) != 0;
    int sel = current(s);
    bool highlight = s.focused && !s.dropped;
    if (s.owner_draw()) {
        HWND parent = parent_of(s.hwnd);
        if (!parent) return;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(s.hwnd));
        // Without a selection -1 becomes 0xFFFFFFFF, which tells the owner there is no item. The
        // item data is then 0 and the list is not asked.
        dis.itemID = static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = s.hwnd;
        dis.hDC = dc;
        dis.rcItem = area;
        dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessage(s.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // Starts from the colour the DC already has, which the window answering control_brush in paint
    // may have set.
    COLORREF text = GetTextColor(dc);
    if (highlight) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // Tested after the highlight so that grey wins when both apply.
    if (!enabled) text = GetSysColor(COLOR_GRAYTEXT);
    std::string t = item_text(s, sel);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    RECT r = area;
    r.left += 2;
    DrawText(dc, t.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (highlight) DrawFocusRect(dc, &area);
}

} // namespace

void paint(ComboState& s, HDC dc) {
    Selected font(dc, font_or_system(s.font));
    // The field and the open list paint themselves: never over them.
    for (HWND child : {s.edit, s.kind() == CBS_SIMPLE ? s.list : HWND()}) {
        if (!child || !IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        // A RECT is handed over as two points, turning screen coordinates into the client
        // coordinates that clipping needs.
        MapWindowPoints(HWND(), s.hwnd, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    RECT client = client_rect(s.hwnd);
    RECT field = field_rect(s);
    bool enabled = IsWindowEnabled(s.hwnd) != 0;
    // Below the field of a simple combo box: the dialog's colour.
    if (s.kind() == CBS_SIMPLE && client.bottom > field.bottom) {
        RECT rest{client.left, field.bottom, client.right, client.bottom};
        FillRect(dc, &rest, control_brush(s.hwnd, dc, WM_CTLCOLORDLG));
    }
    // This must come before paint_selection_field, because the answer may also set the DC's text
    // colour. A disabled control asks nobody and uses the face colour.
    UINT color_message = s.edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
    HBRUSH back = enabled ? control_brush(s.hwnd, dc, color_message) : GetSysColorBrush(COLOR_3DFACE);
    RECT inner = field;
    InflateRect(&inner, -2, -2);
    FillRect(dc, &inner, back);
    RECT edge = field;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    if (s.kind() != CBS_SIMPLE) {
        RECT b = button_rect(s);
        UINT state = DFCS_SCROLLCOMBOBOX | (s.button_down ? DFCS_PUSHED | DFCS_FLAT : 0) | (enabled ? 0 : DFCS_INACTIVE);
        DrawFrameControl(dc, &b, DFC_SCROLL, state);
        if (!s.edit) {
            RECT area{inner.left + 1, inner.top + 1, b.left - 1, inner.bottom - 1};
            paint_selection_field(s, dc, area);
        }
    }
}

void show_selection_text(ComboState& s) {
    if (s.edit) {
        int sel = current(s);
        std::string t = item_text(s, sel);
        // No selection clears the field; the owner hears no edit change.
        s.setting_text = true;
        SetWindowText(s.edit, t.c_str());
        s.setting_text = false;
        if (s.focused) SendMessage(s.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(s.hwnd, nullptr, FALSE);
}

} // namespace zw::controls
