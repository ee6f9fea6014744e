// The full-screen backdrop behind the imaging tool windows while the viewer
// or the tools palette asks for it; it parents them in the mouth window's place.
#include "acquisition.h"
#include "program_state.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "workstation_context.h"

namespace {

// Texture number handed to FillDlgWithTexture when the screen has more than 8 bits per pixel.
constexpr int kBackdropTexture = 10;

bool register_backdrop_class() {
    WNDCLASS wc{};
    wc.lpfnWndProc = BackdropWndProc;
    wc.hInstance = Modules.program;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kBackdropClass;
    return RegisterClass(&wc) != 0;
}

// Screens of 8 bits per pixel or fewer get plain black; the texture is drawn only at higher colour
// depths.
void paint_background(HWND window, HDC dc) {
    if (GetScreenBitsPerPixel() <= 8) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    } else {
        FillDlgWithTexture(window, dc, kBackdropTexture);
    }
}

} // namespace

// ToolWindowParent holds the whole state: equal to the mouth window means there is no backdrop.
// Creating a second time, or destroying when none exists, changes nothing and returns the current
// parent, so callers can use the result either way.
HWND CreateBackdrop(int create) {
    if (!Context) return HWND();
    HWND mouth = MainWindows.mouth;
    if (create) {
        if (!mouth || ToolWindowParent != mouth) return ToolWindowParent;
        register_backdrop_class();
        HWND backdrop = CreateWindowEx(0, kBackdropClass, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                       mouth, HMENU(), Modules.program, nullptr);
        // On failure the class is unregistered again, so the next attempt starts from the same
        // state, and the mouth window stays the parent.
        if (backdrop)
            ToolWindowParent = backdrop;
        else
            UnregisterClass(kBackdropClass, Modules.program);
        return ToolWindowParent;
    }
    HWND backdrop = ToolWindowParent;
    if (!backdrop || !IsWindow(backdrop) || backdrop == mouth) return ToolWindowParent;
    // The parent is switched back first, so code that runs during the destruction already finds
    // the mouth window. The class goes last because Windows refuses to unregister it while one of
    // its windows exists.
    ToolWindowParent = mouth;
    DestroyWindow(backdrop);
    UnregisterClass(kBackdropClass, Modules.program);
    return ToolWindowParent;
}

LRESULT BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        // wParam is the window that just lost the focus; the backdrop hands it straight back and
        // so does not keep the keyboard.
        if (HWND lost = HWND(wParam); lost && IsWindow(lost)) SetFocus(lost);
        break;
    case WM_ERASEBKGND:
        // The class has no background brush, so the default procedure called below does not paint
        // over this.
        paint_background(window, HDC(wParam));
        break;
    case WM_RBUTTONDOWN:
        if (HWND panel = Context ? Context->acquisitionPanelWindow : HWND())
            PostMessage(panel, WM_COMMAND, kPanelBackdropCommand, 0);
        break;
    case WM_DESTROY:
        EndDlgTexture(window);
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
