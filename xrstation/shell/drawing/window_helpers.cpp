/*
 * Centres windows, makes them lay out again through a size change, and passes the focus on when
 * one closes.
 */
#include "window_helpers.h"

#include "program_state.h"
#include "win/user.h"

void CenterWindow(HWND window, HWND reference) {
    if (!reference) reference = GetDesktopWindow();
    RECT w, r;
    GetWindowRect(window, &w);
    GetWindowRect(reference, &r);
    int width = w.right - w.left, height = w.bottom - w.top;
    int x = r.left + ((r.right - r.left) - width) / 2;
    int y = r.top + ((r.bottom - r.top) - height) / 2;
    int screen_width = GetSystemMetrics(SM_CXSCREEN);
    int screen_height = GetSystemMetrics(SM_CYSCREEN);
    // A 400-wide window centred on a reference 300 wide at 900 gets x = 850; on a 1024-wide screen
    // that becomes 624.
    if (x + width > screen_width) x = screen_width - width;
    if (y + height > screen_height) y = screen_height - height;
    // SetWindowPos takes a child's position in its parent's client coordinates. GetParent also
    // returns the owner of a popup, which is placed in screen coordinates, hence the style test.
    if (HWND parent = GetParent(window); parent && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) {
        POINT p{x, y};
        ScreenToClient(parent, &p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(window, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int NudgeWindowSize(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Setting the unchanged size would send no WM_SIZE, so the width really has to change.
    SetWindowPos(window, HWND(), 0, 0, width + 1, height, flags);
    SetWindowPos(window, HWND(), 0, 0, width, height, flags);
    return 1;
}

void FocusNextMainWindow(HWND closing) {
    const MainWindowHandles& m = MainWindows;
    for (HWND w = GetWindow(closing, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == m.main || w == m.scan || w == m.mouth || w == m.notes) {
            SetFocus(w);
            return;
        }
    if (m.main && IsWindow(m.main)) SetFocus(m.main);
}
