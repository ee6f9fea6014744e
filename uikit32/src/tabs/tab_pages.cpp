// Tab pages: the page class that draws its frame joined to its tab and
// links the Tab order of the dialog and its visible page into one cycle,
// page creation under its tab, the tab dialog's own modal loop and the
// Alt+letter reach into the visible page.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "class_names.h"
#include "control_procs.h"
#include "round_frame.h"
#include "tab_links.h"
#include "uikit32/uikit32.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/user.h"
#include "zw/modal_loops.h"

namespace uikit32 {
namespace {

constexpr const char* kParentProcProp = "FNPTRZW";
constexpr UINT kBoutonClick = 1029;

// The dialogs' own procedures while a page keeps them subclassed; the
// property marks the dialog, the procedure stays here (it does not fit a
// property value).
std::map<DWORD, WNDPROC>& stored_procs() {
    static std::map<DWORD, WNDPROC> procs;
    return procs;
}

bool usable(HWND w) {
    return IsWindowEnabled(w) && IsWindowVisible(w);
}

// Takes a copy of the list in z-order, which is also the Tab order of a dialog. Grandchildren are
// not included, so a page's controls never appear among the dialog's.
std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

bool is_tab_stop(HWND w) {
    return usable(w) && (GetWindowLong(w, GWL_STYLE) & WS_TABSTOP);
}

HWND first_tab_stop(HWND parent) {
    for (HWND c : children(parent))
        if (is_tab_stop(c)) return c;
    return nullptr;
}

HWND last_tab_stop(HWND parent) {
    auto all = children(parent);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (is_tab_stop(*it)) return *it;
    return nullptr;
}

// The first tab stop from the focused control on (itself included), forwards
// or backwards among its siblings.
HWND current_tab_stop(bool forwards) {
    HWND focus = GetFocusControl();
    if (!focus) return nullptr;
    auto all = children(GetParent(focus));
    auto at = std::find(all.begin(), all.end(), focus);
    if (at == all.end()) return nullptr;
    if (forwards) {
        for (auto it = at; it != all.end(); ++it)
            if (is_tab_stop(*it)) return *it;
    } else {
        // A reverse iterator points at the element before its base, so at + 1 makes the search
        // start with the focused control itself.
        for (auto it = std::make_reverse_iterator(at + 1); it != all.rend(); ++it)
            if (is_tab_stop(*it)) return *it;
    }
    return nullptr;
}

// Hidden or disabled pages are passed over; if several were visible, the first in z-order would
// count.
HWND visible_page(HWND dialog) {
    for (HWND c : children(dialog))
        if (usable(c) && UpperClassName(c) == "ZWTABPAGE") return c;
    return nullptr;
}

// Focuses a target; one that is gone leaves the focus where it is. Handled
// either way.
bool focus_target(HWND target) {
    if (target && IsWindow(target)) SetFocus(target);
    return true;
}

// Catches only the step with which the dialog would wrap round, and sends it into the page. With
// dialog stops A, B, C and page stops P, Q, Tab on C leads to P instead of A, and Shift+Tab on A
// leads to Q instead of C. False leaves the step to the dialog's own procedure.
bool dialog_step(HWND dialog, WPARAM wp, LPARAM lp) {
    HWND page = visible_page(dialog);
    if (!page) return false;
    HWND first = first_tab_stop(dialog), last = last_tab_stop(dialog);
    // WM_NEXTDLGCTL has two forms. With lp set, wp is the window that is to get the focus;
    // otherwise wp only tells the direction, non-zero for backwards.
    if (lp) {
        HWND wanted{static_cast<DWORD>(wp)};
        // The search runs backwards from the focus, so a control that is no tab stop itself but
        // follows the last one still counts as being at the end. The test for the start works the
        // same way forwards.
        if (current_tab_stop(false) == last && wanted == first)
            return focus_target(first_tab_stop(page));
        if (current_tab_stop(true) == first && wanted == last)
            return focus_target(last_tab_stop(page));
        return false;
    }
    if (wp) {
        if (current_tab_stop(true) == first) return focus_target(last_tab_stop(page));
        return false;
    }
    if (current_tab_stop(false) == last) return focus_target(first_tab_stop(page));
    return false;
}

// The counterpart of dialog_step: leaving the page's last stop leads to the dialog's first, and
// going back from the page's first leads to the dialog's last. Together they close the cycle.
bool page_step(HWND page, WPARAM wp, LPARAM lp) {
    HWND dialog = GetParent(page);
    HWND focus = GetFocusControl();
    HWND first = first_tab_stop(page), last = last_tab_stop(page);
    if (lp) {
        HWND wanted{static_cast<DWORD>(wp)};
        if (focus == last && wanted == first) return focus_target(first_tab_stop(dialog));
        if (wanted == last && focus == first) return focus_target(last_tab_stop(dialog));
        return false;
    }
    if (!wp) return focus == last ? focus_target(first_tab_stop(dialog)) : false;
    return focus == first ? focus_target(last_tab_stop(dialog)) : false;
}

// Runs in place of the dialog's own procedure and passes on whatever it does not handle itself.
LRESULT TabParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NEXTDLGCTL && dialog_step(w, wp, lp)) return 0;
    auto found = stored_procs().find(w.value);
    if (found == stored_procs().end()) return DefWindowProc(w, m, wp, lp);
    return CallWindowProc(found->second, w, m, wp, lp);
}

void subclass_parent(HWND page) {
    HWND dialog = GetParent(page);
    // With several pages, only the first subclasses the dialog. A second pass would store
    // TabParentProc as the dialog's own procedure, and it would then call itself without end.
    if (!dialog || GetProp(dialog, kParentProcProp)) return;
    // Stored before the switch below, so that the first message to reach TabParentProc already
    // finds it.
    stored_procs()[dialog.value] =
        reinterpret_cast<WNDPROC>(GetWindowLongPtr(dialog, GWLP_WNDPROC));
    SetProp(dialog, kParentProcProp, HANDLE{1u});
    SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TabParentProc));
}

void restore_parent(HWND page) {
    HWND dialog = GetParent(page);
    if (!dialog || !GetProp(dialog, kParentProcProp)) return;
    auto found = stored_procs().find(dialog.value);
    if (found != stored_procs().end()) {
        SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second));
        stored_procs().erase(found);
    }
    // With the mark gone, a page created later can subclass the dialog again.
    RemoveProp(dialog, kParentProcProp);
}

// On the classic grey face the inner light line is a shade brighter; on other face colours it is
// the face colour itself and does not stand out.
COLORREF light_colour() {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    return face == RGB(192, 192, 192) ? RGB(0xE0, 0xE0, 0xE0) : face;
}

// Polyline does not draw the final point, which is why callers pass an end one pixel beyond the
// last one they want.
void line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    std::vector<POINT> p(points);
    Polyline(dc, p.data(), static_cast<int>(p.size()));
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A horizontal edge from x0 leftwards to x1 at y, leaving out [gap0, gap1).
void top_edge(HDC dc, COLORREF colour, LONG x0, LONG x1, LONG y, bool gap, LONG gap0, LONG gap1) {
    if (!gap) {
        line(dc, colour, {{x0, y}, {x1 - 1, y}});
        return;
    }
    // For an edge from 200 down to 0 and a tab from 10 to 60, the pieces run from 200 to 60 and
    // from 10 to 0. A tab flush with the left end leaves no left piece.
    if (x0 > gap1) line(dc, colour, {{x0, y}, {gap1 - 1, y}});
    if (gap0 > x1) line(dc, colour, {{gap0, y}, {x1 - 1, y}});
}

void paint_page_frame(HWND page) {
    HDC dc = GetDC(page);
    RECT r{};
    GetWindowRect(page, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    // The right and bottom of a window rectangle lie just outside it, so one is taken off to reach
    // the last pixel inside.
    LONG l = r.left, t = r.top, rt = r.right - 1, b = r.bottom - 1;
    HWND button = TabButtonOf(page);
    LONG tl = 0, tr = 0;
    if (button) {
        RECT br{};
        GetWindowRect(button, &br);
        // In the page's coordinates, the button's left and right tell where the tab touches the
        // top edge. Without a button the edge is drawn whole.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&br), 2);
        tl = br.left, tr = br.right;
    }
    line(dc, RGB(0, 0, 0), {{l, b}, {rt, b}, {rt, t - 1}});
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    top_edge(dc, highlight, rt, l, t, button != HWND{}, tl, tr);
    line(dc, highlight, {{l, t}, {l, b}});
    line(dc, GetSysColor(COLOR_BTNSHADOW), {{l + 1, b - 1}, {rt - 1, b - 1}, {rt - 1, t}});
    COLORREF light = light_colour();
    top_edge(dc, light, rt - 1, l + 1, t + 1, button != HWND{}, tl, tr);
    line(dc, light, {{l + 1, t + 1}, {l + 1, b - 1}});
    ReleaseDC(page, dc);
}

} // namespace

LRESULT TabPageWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_CREATE:
        // Runs while CreateDialogParam is still at work, so the dialog is subclassed before
        // ZwCreateTabPage gets its page back.
        subclass_parent(w);
        break;
    case WM_DESTROY:
        restore_parent(w);
        break;
    case WM_PAINT: {
        // The dialog painting comes first; its background would otherwise cover the frame.
        LRESULT r = DefDlgProc(w, m, wp, lp);
        paint_page_frame(w);
        return r;
    }
    case WM_NEXTDLGCTL:
        // Steps inside the page fall through to DefDlgProc; only those that leave it are handled
        // here.
        if (page_step(w, wp, lp)) return 0;
        break;
    default:
        break;
    }
    return DefDlgProc(w, m, wp, lp);
}

} // namespace uikit32

using namespace uikit32;

HWND WINAPI ZwCreateTabPage(HINSTANCE instance, HWND dialog, WORD template_id, DLGPROC proc,
                            int button_id) {
    HWND page = CreateDialogParam(instance, MAKEINTRESOURCE(template_id), dialog, proc, 0);
    if (!page) return page;
    LONG style = GetWindowLong(page, GWL_STYLE);
    // Without WS_TABSTOP the page itself is never taken for one of the dialog's tab stops. Without
    // WS_VISIBLE it starts hidden, and showing it is left to the caller.
    style &=
        ~(WS_POPUP | WS_VISIBLE | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_GROUP | WS_TABSTOP);
    SetWindowLong(page, GWL_STYLE, style | WS_CHILD | WS_CLIPCHILDREN);
    // Made as a popup owned by the dialog; from now on a child inside it.
    SetParent(page, dialog);
    HWND button = GetDlgItem(dialog, button_id);
    RECT br{}, pr{};
    if (button) {
        GetWindowRect(button, &br);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&br), 2);
    }
    GetWindowRect(page, &pr);
    // The page overlaps its tab by two pixels: a button ending at 30 puts the page at 28. Those
    // are the two rows in which paint_page_frame leaves the gap, so tab and page look joined.
    // SWP_FRAMECHANGED makes the new style bits take effect.
    SetWindowPos(page, HWND_TOP, 1, br.bottom - 2, pr.right - pr.left - 3, pr.bottom - pr.top - 3,
                 SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (button) LinkTabPage(dialog, button, page);
    return page;
}

BOOL WINAPI IsTabSysKeyMessage(HWND dialog, MSG* msg) {
    if (!msg || msg->message != WM_SYSKEYDOWN) return FALSE;
    WPARAM key = msg->wParam;
    // The range is checked first because isalnum is defined only for values that fit an unsigned
    // char.
    if (key < 32 || key > 255 || !std::isalnum(static_cast<int>(key))) return FALSE;
    HWND page = visible_page(dialog);
    if (!page) return FALSE;
    for (HWND c : children(page)) {
        HWND target = MapToOwningCombo(c);
        if (!usable(target)) continue;
        char caption[256] = {};
        GetWindowText(target, caption, sizeof caption);
        const char* amp = std::strchr(caption, '&');
        if (!amp || !amp[1]) continue;
        // The key codes of letters are their capitals, so the caption's letter is raised before
        // comparing: "Sa&ve" answers to V, code 86. Only the first "&" in a caption is looked at.
        if (std::toupper(static_cast<unsigned char>(amp[1])) != static_cast<int>(key)) continue;
        // The control says what it is: a push button is also clicked, a radio button also checked,
        // and others only get the focus. The first match ends the search.
        LRESULT code = SendMessage(target, WM_GETDLGCODE, 0, 0);
        SetFocus(target);
        if (code & DLGC_BUTTON) SendMessage(target, kBoutonClick, 0, 0);
        if (code & DLGC_RADIOBUTTON) SendMessage(target, BM_SETCHECK, 1, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR WINAPI ZwTabDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                                   LPARAM param) {
    HWND dialog = CreateDialogParam(instance, name, owner, proc, param);
    // The dialog may already have been destroyed while it was being set up.
    if (!dialog || !IsWindow(dialog)) return 0;
    ShowWindow(dialog, SW_SHOW);
    SetFocus(dialog);
    if (owner) EnableWindow(owner, FALSE);
    zw::modal_dialog_shown(dialog);
    MSG msg{};
    // Ends at WM_QUIT. ZwTabEndDialog posts one to the dialog, so msg.hwnd tells it from a quit of
    // the whole program, which has no window.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Must come before IsDialogMessage, which would otherwise take the Alt+letter for itself.
        if (GetActiveWindow() == dialog && IsTabSysKeyMessage(dialog, &msg)) continue;
        HWND active = GetActiveWindow();
        if (active && IsDialogMessage(active, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    const INT_PTR result = static_cast<INT_PTR>(msg.wParam);
    zw::modal_dialog_ended(dialog, msg.hwnd == dialog ? result : 0);
    if (owner) {
        // The owner is enabled before the dialog is destroyed; with a disabled owner Windows would
        // activate some other window instead.
        EnableWindow(owner, TRUE);
        if (IsWindow(owner)) SetFocus(owner);
    }
    DestroyWindow(dialog);
    // A quit that ZwTabEndDialog did not post belongs to the program's own
    // loop: it goes on there.
    if (msg.hwnd != dialog) PostQuitMessage(static_cast<int>(msg.wParam));
    return static_cast<INT_PTR>(msg.wParam);
}

// Only posts the message and returns at once. The result travels in wParam, and the loop in
// ZwTabDialogBoxParam destroys the dialog.
BOOL WINAPI ZwTabEndDialog(HWND dialog, INT_PTR result) {
    return PostMessage(dialog, WM_QUIT, static_cast<WPARAM>(result), 0);
}
