// Popup menus on screen: a popup window lists the items, and a modal loop
// follows the mouse and the keys until an item is chosen or the menu is
// cancelled.
#include <algorithm>

#include "geometry.h"
#include "menus.h"
#include "messaging.h"
#include "screen_metrics.h"
#include "system_classes.h"
#include "test_hooks.h"
#include "thread_state.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "system_fonts.h"

namespace zw::win {

namespace {

// menu_size, item_at and paint_menu each add up these heights from a top margin of 3. A change
// made in only one of them would make the mouse pick a row other than the one drawn under it.
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;
// The check mark fills the row from 2 to 15 pixels, so text starting at 17 stays clear of it.
constexpr int kTextIndent = 17;

// One run of track_popup keeps this on its stack. A hot index of -1 means no row is highlighted,
// done ends the loop, and a chosen value of 0 stands for a cancelled menu.
struct Tracking {
    HMENU menu;
    int hot = -1;
    bool done = false;
    UINT chosen = 0;
};

// Set while a popup is on screen and null otherwise. It gives the window procedure and EndMenu
// access to the running loop and makes track_popup refuse a second menu.
Tracking* g_tracking = nullptr;

std::string label(const MenuItem& it) {
    // Without a tab, find gives npos and substr takes the whole text. "&Close\tAlt+F4" is split
    // into "&Close" here and "Alt+F4" in accel.
    return it.text.substr(0, it.text.find('\t'));
}
std::string accel(const MenuItem& it) {
    auto tab = it.text.find('\t');
    return tab == std::string::npos ? std::string() : it.text.substr(tab + 1);
}

// Items that open a submenu are refused along with separators and greyed items, so choose leaves
// the menu open for them.
bool selectable(const MenuItem& it) {
    return !(it.type & MF_SEPARATOR) && !(it.type & MF_POPUP) &&
           !(it.state & (MF_GRAYED | MF_DISABLED));
}

HFONT menu_font() {
    // The font is made on the first use and then shared by measuring and painting, so the widths
    // fit the text that is drawn.
    static HFONT f = zw::win::make_system_ui_font(FW_NORMAL, ANSI_CHARSET);
    return f;
}

SIZE menu_size(Menu* m) {
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, menu_font());
    int width = 0, height = 0;
    for (const MenuItem& it : m->items) {
        if (it.type & MF_SEPARATOR) {
            height += kSeparatorHeight;
            continue;
        }
        SIZE a{}, b{};
        std::string l = label(it), k = accel(it);
        RECT r{0, 0, 0, 0};
        // DrawText measures the label because it treats "&" as a prefix and leaves it out of the
        // width, as the painting does.
        DrawText(dc, l.c_str(), static_cast<int>(l.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        a.cx = r.right;
        if (!k.empty()) GetTextExtentPoint32(dc, k.c_str(), static_cast<int>(k.size()), &b);
        // A label of 60 and an accelerator of 40 need 17 + 60 + 56 + 16 = 149 pixels; without the
        // accelerator it is 93. The widest item sets the width for all of them.
        width = std::max<int>(width, kTextIndent + a.cx + (b.cx ? b.cx + 16 : 0) + 16);
        height += kItemHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    // The 6 pixels are the border of 3 on both sides, the same 3 from which item_at and paint_menu
    // start.
    return {width + 6, height + 6};
}

// y counts from the top of the popup. For an item, a separator and an item the rows begin at 3, 22
// and 31, so y = 25 gives index 1. Separators keep their index here and choose turns them down;
// the border gives -1.
int item_at(Menu* m, int y) {
    int top = 3;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        int h = (m->items[i].type & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        if (y >= top && y < top + h) return static_cast<int>(i);
        top += h;
    }
    return -1;
}

void paint_menu(HWND hwnd, Tracking& t) {
    Menu* m = find_menu(t.menu);
    PAINTSTRUCT ps;
    // Painting begins and ends even if the menu no longer exists, so that the update region is
    // validated and WM_PAINT does not repeat.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
    if (m) {
        HGDIOBJ old = SelectObject(dc, menu_font());
        SetBkMode(dc, TRANSPARENT);
        int top = 3;
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            const MenuItem& it = m->items[i];
            if (it.type & MF_SEPARATOR) {
                RECT line{3, top + 3, client.right - 3, top + 5};
                DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
                top += kSeparatorHeight;
                continue;
            }
            RECT row{3, top, client.right - 3, top + kItemHeight};
            bool hot = static_cast<int>(i) == t.hot;
            bool gray = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
            if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            // Grey wins over hot: a disabled row under the mouse still gets the highlight bar, but
            // its text stays grey.
            SetTextColor(dc, GetSysColor(gray  ? COLOR_GRAYTEXT
                                         : hot ? COLOR_HIGHLIGHTTEXT
                                               : COLOR_MENUTEXT));
            if (it.state & MF_CHECKED) {
                RECT check{row.left + 2, row.top + 3, row.left + 15, row.top + 16};
                DrawFrameControl(dc, &check, DFC_MENU,
                                 (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
            }
            RECT text{row.left + kTextIndent, row.top, row.right - 8, row.bottom};
            std::string l = label(it), k = accel(it);
            DrawText(dc, l.c_str(), static_cast<int>(l.size()), &text,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            // The accelerator shares the label's rectangle and is set against its right side, so
            // accelerators line up across rows.
            if (!k.empty())
                DrawText(dc, k.c_str(), static_cast<int>(k.size()), &text,
                         DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            top += kItemHeight;
        }
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

void move_hot(Tracking& t, int direction) {
    Menu* m = find_menu(t.menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = t.hot;
    for (int step = 0; step < n; ++step) {
        // Adding n before the remainder keeps a step up from row 0 positive: with 4 items, (0 - 1
        // + 4) % 4 is 3. At most n steps are tried, so a menu of nothing but separators ends the
        // loop with hot unchanged.
        i = (i + direction + n) % n;
        if (!(m->items[static_cast<std::size_t>(i)].type & MF_SEPARATOR)) {
            t.hot = i;
            return;
        }
    }
}

void choose(Tracking& t, int index) {
    Menu* m = find_menu(t.menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    const MenuItem& it = m->items[static_cast<std::size_t>(index)];
    // A refused item changes nothing, so the menu stays open. An index of -1 from item_at or
    // mnemonic_item is dropped by the range check above.
    if (!selectable(it)) return;
    t.chosen = it.id;
    t.done = true;
}

// The item a mnemonic letter picks ("&x" in its text).
int mnemonic_item(Menu* m, unsigned char ch) {
    auto up = [](unsigned char c) {
        return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    };
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const std::string& s = m->items[i].text;
        auto amp = s.find('&');
        // Only the first "&" of a text counts, and one at the very end has no letter after it. The
        // comparison ignores case for the letters a to z; the first match wins.
        if (amp != std::string::npos && amp + 1 < s.size() &&
            up(static_cast<unsigned char>(s[amp + 1])) == up(ch))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

LRESULT menu_popup_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // Without a running loop there is nothing to list, and the default procedure then
        // validates the window.
        if (g_tracking) {
            paint_menu(hwnd, *g_tracking);
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        // A click must not activate the popup, so the owner keeps its active look while the menu
        // is open.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // paint_menu fills the whole client area itself, so erasing is reported as done.
        return 1;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

UINT track_popup(HMENU menu, int x, int y, UINT flags, HWND owner, bool system_menu) {
    Menu* m = find_menu(menu);
    if (!m || g_tracking) return 0;
    Tracking t{menu};
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessage(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.value),
                MAKELPARAM(0, system_menu ? 1 : 0));
    // The owner may change or destroy the menu while handling WM_INITMENUPOPUP, so the earlier
    // pointer can't be trusted and the handle is looked up again. Measuring also waits until after
    // that message.
    m = find_menu(menu);
    if (!m) return 0;
    // A scripted answer chooses without showing anything.
    if (auto scripted = scripted_menu_choice(menu)) {
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
        return *scripted;
    }
    SIZE size = menu_size(m);
    if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.cy;
    else if (flags & TPM_VCENTERALIGN)
        y -= size.cy / 2;
    // The popup is pushed back onto the screen: at x = 700 with a width of 155 on a screen of 800
    // it opens at 645. The inner max keeps the upper bound from going below 0 when the menu is
    // larger than the screen.
    x = std::clamp(x, 0, std::max(0, screen_width() - static_cast<int>(size.cx)));
    y = std::clamp(y, 0, std::max(0, screen_height() - static_cast<int>(size.cy)));
    // Set before the window exists, so that any paint during creation or showing already finds the
    // menu.
    g_tracking = &t;
    HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MAKEINTATOM(0x8000), "", WS_POPUP,
                                x, y, size.cx, size.cy, owner, HMENU(), HINSTANCE(), nullptr);
    ShowWindow(popup, SW_SHOWNA);
    // Capture brings in mouse messages from outside the popup, which the loop needs in order to
    // see a click that cancels the menu.
    SetCapture(popup);
    ThreadState& ts = this_thread();
    ++ts.modal_loops;
    MSG msg;
    while (!t.done && IsWindow(popup)) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // GetMessage returns 0 for WM_QUIT and has removed it by then. Posting it again lets
            // the outer message loop end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        RECT wr;
        GetWindowRect(popup, &wr);
        bool inside = rect_contains(wr, msg.pt);
        int old_hot = t.hot;
        switch (msg.message) {
        case WM_MOUSEMOVE:
            // Both the mouse point and the window rectangle are in screen coordinates, so their
            // difference is the y that item_at expects.
            t.hot = inside ? item_at(find_menu(menu), msg.pt.y - wr.top) : -1;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Pressing a button outside cancels. Inside, the choice waits for the release, so a
            // user can press, drag to another row and let go there.
            if (!inside) t.done = true;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (inside) choose(t, item_at(find_menu(menu), msg.pt.y - wr.top));
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Escape, Alt and F10 cancel. Keys without a meaning here are translated, and the
            // resulting WM_CHAR comes back through this loop to be matched as a mnemonic.
            if (msg.wParam == VK_ESCAPE || msg.wParam == VK_MENU || msg.wParam == VK_F10)
                t.done = true;
            else if (msg.wParam == VK_DOWN)
                move_hot(t, 1);
            else if (msg.wParam == VK_UP)
                move_hot(t, -1);
            else if (msg.wParam == VK_RETURN)
                choose(t, t.hot);
            else
                TranslateMessage(&msg);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (Menu* mm = find_menu(menu))
                choose(t, mnemonic_item(mm, static_cast<unsigned char>(msg.wParam)));
            break;
        default:
            // Everything else is dispatched, including the popup's own WM_PAINT, without which the
            // highlight would not be redrawn.
            DispatchMessage(&msg);
        }
        if (t.hot != old_hot) InvalidateRect(popup, nullptr, FALSE);
        // If another window takes the capture, clicks outside would no longer arrive, so the menu
        // closes.
        if (GetCapture() != popup) t.done = true;
    }
    --ts.modal_loops;
    // Cleared before the popup is destroyed and the owner is told, so their handlers see no
    // running menu and may open another.
    g_tracking = nullptr;
    if (IsWindow(popup)) DestroyWindow(popup);
    // Flags of 0xFFFF with a null menu are the Windows signal that the menu has closed.
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    record_menu_choice(menu, t.chosen);
    return t.chosen;
}

} // namespace zw::win

BOOL EndMenu() {
    if (!zw::win::g_tracking) return FALSE;
    // This sets a flag and destroys nothing; the loop in track_popup sees it when control returns
    // there, and does the cleanup.
    zw::win::g_tracking->done = true;
    return TRUE;
}
