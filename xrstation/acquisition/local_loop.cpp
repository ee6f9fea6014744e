#include "local_loop.h"

#include "win/messages.h"
#include "win/user.h"

void RunLocalLoop(HWND window, bool (*ends)(UINT message)) {
    while (IsWindow(window)) {
        MSG msg;
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (ends && ends(msg.message)) return;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
