// A small program for the stacking test of real windows: a backdrop, a
// viewer, a tool palette the viewer owns and a topmost window, all shown
// before the first look at the queue (so the display meets them together).
// WM_USER+1 posted to the palette opens a popup it owns; WM_USER+2 closes it.
#include <cstdint>

#include "win/gdi.h"
#include "win/user.h"

namespace {

HINSTANCE g_instance;
// The popup while it is open, else null; both palette messages depend on this.
HWND g_popup;

LRESULT CALLBACK palette_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER + 1:
        // A second WM_USER+1 while the popup is open does nothing, so there is at most one.
        // Passing hwnd as the parent of a WS_POPUP window makes the palette its owner.
        if (!g_popup)
            g_popup = CreateWindowEx(WS_EX_TOOLWINDOW, "StackDemoPopup", "Popup",
                                     WS_POPUP | WS_BORDER | WS_VISIBLE, 320, 120, 120, 90, hwnd,
                                     HMENU(), g_instance, nullptr);
        return 0;
    case WM_USER + 2:
        if (g_popup) DestroyWindow(g_popup);
        // Cleared so that the next WM_USER+1 creates a popup again and a repeated WM_USER+2
        // destroys nothing.
        g_popup = HWND();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The viewer alone ends the program: closing it destroys it by default handling, and the quit
    // message then stops the loop in WinMain.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool register_class(const char* name, WNDPROC proc, int colour) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = g_instance;
    // Windows takes a system colour as a class brush in the form of its index plus one, so that
    // index 0 differs from a null brush.
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(colour + 1));
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Set before anything else, as registering the classes and opening the popup both read it.
    g_instance = instance;
    if (!register_class("StackDemoBackdrop", DefWindowProc, COLOR_APPWORKSPACE) ||
        !register_class("StackDemoViewer", viewer_proc, COLOR_WINDOW) ||
        !register_class("StackDemoPalette", palette_proc, COLOR_BTNFACE) ||
        !register_class("StackDemoTop", DefWindowProc, COLOR_INFOBK) ||
        !register_class("StackDemoPopup", DefWindowProc, COLOR_HIGHLIGHT))
        return 1;
    HWND backdrop = CreateWindowEx(0, "StackDemoBackdrop", "Fond", WS_POPUP | WS_VISIBLE, 0, 0,
                                   640, 480, HWND(), HMENU(), instance, nullptr);
    HWND viewer = CreateWindowEx(0, "StackDemoViewer", "Viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 40, 40, 400, 300, HWND(), HMENU(), instance, nullptr);
    // The viewer is passed as parent, which for a WS_POPUP window means owner, so the palette
    // stays above it. The backdrop and the topmost window have no owner.
    HWND palette = CreateWindowEx(WS_EX_TOOLWINDOW, "StackDemoPalette", "Palette",
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 60, 150, 200, viewer,
                                  HMENU(), instance, nullptr);
    HWND top = CreateWindowEx(WS_EX_TOPMOST, "StackDemoTop", "Top", WS_POPUP | WS_BORDER | WS_VISIBLE,
                              500, 20, 100, 80, HWND(), HMENU(), instance, nullptr);
    if (!backdrop || !viewer || !palette || !top) return 1;
    MSG m;
    // GetMessage gives 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessage(&m, HWND(), 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return static_cast<int>(m.wParam);
}
