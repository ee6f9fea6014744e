// Not built yet: the layout is the template's own and the status line is a
// plain window.
#include "main_layout.h"

#include "call_log.h"
#include "win/user.h"

void LayoutMainWindow(HWND) {
    LogCall("LayoutMainWindow");
}

LRESULT CALLBACK StatusLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(window, message, wparam, lparam);
}
