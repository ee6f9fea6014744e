// Not built yet: the layout is the template's own and the status line an
// empty sunken band.
#include "main_layout.h"

#include "call_log.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_draw.h"

void LayoutMainWindow(HWND) {
    LogCall("LayoutMainWindow");
}

LRESULT CALLBACK StatusLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_PAINT) return DefWindowProc(window, message, wparam, lparam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT band;
    GetClientRect(window, &band);
    FillRect(dc, &band, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &band, BDR_SUNKENOUTER, BF_RECT);
    EndPaint(window, &ps);
    return 0;
}
