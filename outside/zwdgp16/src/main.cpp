// zwdgp16: the Digipan panoramic server, serving until it is closed.
#include <cstdio>

#include "digipan_server.h"
#include "win/user.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (FindWindow(zwdgp16::kServerClass, nullptr)) return 0; // one server per desktop
    if (!zwdgp16::CreateServerWindow(instance)) {
        std::fprintf(stderr, "zwdgp16: cannot create the server window\n");
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
