/*
 * Registers the desktop, dialog and popup menu classes under their fixed integer atoms, once per
 * process and on first need. Each goes through add to add_class as a system class, and the
 * registry then finds it for every module.
 */
#include "system_classes.h"

#include <mutex>

#include "class_registry.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/user.h"

namespace zw::win {

LRESULT desktop_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The desktop has no frame, so every point on it counts as client area.
    if (message == WM_NCHITTEST) return HTCLIENT;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

LRESULT dialog_class_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

void add(LPCSTR name, WNDPROC proc, UINT style, int extra, LPCSTR cursor, int background) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.lpszClassName = name;
    if (cursor) wc.hCursor = LoadCursor(HINSTANCE(), cursor);
    // A class brush given as a colour is its index plus one, so that colour 0 differs from no
    // brush. A negative background leaves the brush empty, as for the dialog class.
    if (background >= 0) wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(background + 1));
    add_class(wc, true);
}

} // namespace

void ensure_system_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        add(MAKEINTATOM(0x8001), desktop_window_proc, 0, 0, IDC_ARROW, COLOR_BACKGROUND);
        add(MAKEINTATOM(0x8002), dialog_class_proc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA,
            IDC_ARROW, -1);
        add(MAKEINTATOM(0x8000), menu_popup_window_proc, CS_DBLCLKS | CS_SAVEBITS, 8, IDC_ARROW,
            COLOR_MENU);
    });
}

} // namespace zw::win
