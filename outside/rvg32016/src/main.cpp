// Rvg32016.exe: the RVG 32000 card's server, serving until it is closed.
#include <cstdio>

#include "rvg32016/rvg32000_server.h"
#include "win/user.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (FindWindow(rvg32016::kServerClass, nullptr)) return 0; // one server per desktop
    if (!rvg32016::CreateServerWindow(instance)) {
        std::fprintf(stderr, "Rvg32016: cannot create the server window\n");
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
