/*
 * Shows a picture or a line of text in a topmost popup centred on the screen, with the picture
 * held in a global bitmap beside the window handle. ShowNotice closes an earlier notice first,
 * settles size and style before creating the window, and paints at once. The window procedure
 * reads the same globals, so the bitmap must outlive the window.
 */
#include "notice_window.h"

#include <cstring>
#include <string>

#include "program_state.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace {

constexpr char kNoticeClass[] = "ZWMSGW";

HWND g_notice;
HBITMAP g_picture;

bool names_picture(LPCSTR title) {
    return std::strstr(title, ".BMP") != nullptr;
}

void paint_notice(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT client;
    GetClientRect(w, &client);
    if (g_picture) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, g_picture);
        BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while selected into a device context, so the old one goes
        // back first.
        SelectObject(source, old);
        DeleteDC(source);
    } else {
        char text[256];
        GetWindowText(w, text, sizeof text);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawText(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(w, &ps);
}

LRESULT CALLBACK NoticeWndProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        paint_notice(w);
        return 0;
    }
    return DefWindowProc(w, message, wp, lp);
}

void close_notice() {
    if (!g_notice) return;
    ShowWindow(g_notice, SW_HIDE);
    DestroyWindow(g_notice);
    // The handle is cleared once the window is gone; only then are the bitmap it painted from and
    // its class released.
    g_notice = HWND();
    if (g_picture) DeleteObject(g_picture);
    g_picture = HBITMAP();
    UnregisterClass(kNoticeClass, Modules.program);
}

} // namespace

HWND NoticeWindow() {
    return g_notice;
}

int ShowNotice(HWND owner, int open, LPCSTR title) {
    if (!open) {
        close_notice();
        return 1;
    }
    // Closing comes before the title test, so an empty title also removes a notice already on
    // show.
    close_notice();
    if (!title || !*title) return 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = NoticeWndProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_WAIT);
    wc.lpszClassName = kNoticeClass;
    RegisterClass(&wc);

    int width = 320, height = 80;
    DWORD style = WS_POPUP | WS_BORDER;
    if (names_picture(title)) {
        g_picture = static_cast<HBITMAP>(
            LoadImage(HINSTANCE(), title, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!g_picture) {
            // close_notice does nothing without a window, so the class has to be unregistered
            // here.
            UnregisterClass(kNoticeClass, Modules.program);
            return 1;
        }
        BITMAP bm{};
        GetObject(g_picture, sizeof bm, &bm);
        width = bm.bmWidth;
        height = bm.bmHeight;
        style = WS_POPUP;
    }
    // A text notice on a screen 1024 wide starts at (1024 - 320) / 2 = 352.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    g_notice = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kNoticeClass, title, style, x, y,
                              width, height, owner, HMENU(), Modules.program, nullptr);
    if (g_notice) {
        ShowWindow(g_notice, SW_SHOWNOACTIVATE);
        // Paints immediately, so the notice is readable even if the caller starts long work
        // without handling messages.
        UpdateWindow(g_notice);
    }
    return 1;
}
