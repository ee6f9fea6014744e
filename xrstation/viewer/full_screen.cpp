// The full-screen view of the active pane's image: a topmost popup over the
// whole screen with a message loop of its own, closed by a key or a click.
#include <cstdlib>

#include "app_palette.h"
#include "display_drawing.h"
#include "image_pane.h"
#include "locked_image.h"
#include "pane_props.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"

namespace {

// Draws the active pane's image centred, with its display adjustments, and fills the rest black.
// The pane and its image are looked up anew at each paint, so nothing is kept between calls.
void paint_full_screen(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HWND pane = GetActivePane();
    HGLOBAL list;
    int index;
    // Without a record the handle stays null and the screen is painted plain black.
    HGLOBAL dib = GetPaneRecord(pane, &list, &index) ? GetPaneDib(pane) : HGLOBAL();
    LockedImage image(dib);
    // These tests also protect the divisions below by the image's width and height.
    if (!image || image.header()->biWidth <= 0 || image.header()->biHeight == 0) {
        FillRect(dc, &client, black);
        EndPaint(window, &ps);
        return;
    }
    const int iw = image.header()->biWidth, ih = std::abs(image.header()->biHeight);
    const int cw = client.right, ch = client.bottom;
    // A landscape image takes the full width: 2000 x 1000 on a 1920 x 1080 screen becomes 1920 x
    // 960, with 60 rows of black above and below. The product is formed in 64 bits so that large
    // images cannot overflow it.
    int w = cw, h = static_cast<int>(static_cast<long long>(ih) * cw / iw);
    if (iw < ih) { // a portrait image takes the full height
        h = ch;
        w = static_cast<int>(static_cast<long long>(iw) * ch / ih);
    }
    const int x = (cw - w) / 2, y = (ch - h) / 2;
    // Bands above, below, left and right of the image. Filling these instead of the whole window
    // keeps the image area from flashing black before it is drawn.
    const RECT around[4]{
        {0, 0, cw, y}, {0, y + h, cw, ch}, {0, y, x, y + h}, {x + w, y, cw, y + h}};
    for (const RECT& r : around) FillRect(dc, &r, black);
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    SelectAppPalette(dc, 0);
    DrawImageDib(dc, 0, contrast, brightness, flags, gamma, dib, 0, 0, iw, ih, x, y, w, h);
    EndPaint(window, &ps);
}

} // namespace

LRESULT FullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint_full_screen(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased. The paint covers the whole client area itself, so
        // erasing first would only add flicker.
        return 1;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The posted WM_CLOSE reaches DefWindowProc, which destroys the window; that in turn ends
        // the loop in ShowFullScreen.
        PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        // A topmost window covering the screen must not stay behind when another window becomes
        // active.
        if (LOWORD(wParam) == WA_INACTIVE) DestroyWindow(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Returns only after the view has closed: 1 when it was shown, 0 when the class or the window
// could not be created. The class is registered for this one showing, so each way out after
// registration has to unregister it; otherwise the next RegisterClass would fail and the view
// would not open again.
int ShowFullScreen(HWND pane) {
    const HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FullScreenProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = pane_resources::kFullScreenClass;
    if (!RegisterClass(&wc)) return 0;
    HWND view =
        CreateWindowEx(WS_EX_TOPMOST, pane_resources::kFullScreenClass, "",
                       WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), pane, HMENU(), instance, nullptr);
    if (!view) {
        UnregisterClass(pane_resources::kFullScreenClass, instance);
        return 0;
    }
    // The view takes the keys that close it.
    SetActiveWindow(view);
    SetFocus(view);
    // Waits for messages until the view is gone; a quit ends the view and
    // is posted again for the program's own loop.
    MSG msg;
    while (IsWindow(view)) {
        // The null window accepts messages for all windows of this thread, so the rest of the
        // program keeps painting and responding meanwhile. The result is 0 for WM_QUIT and -1 for
        // an error, and both leave the loop.
        const BOOL got = GetMessage(&msg, HWND(), 0, 0);
        if (got <= 0) {
            // This loop has consumed the quit message; without posting it again, the program's
            // main loop would never learn of it.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // After a quit or an error the view still exists. It has to go before the next line, as a
    // class cannot be unregistered while a window of it is left.
    if (IsWindow(view)) DestroyWindow(view);
    UnregisterClass(pane_resources::kFullScreenClass, instance);
    return 1;
}
