// RvgPcSvr.exe: the RVG PC interface's server, serving until it is closed.
#include <cstdio>

#include "rvgpcsvr/rvgpc_server.h"
#include "win/user.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (FindWindow(rvgpcsvr::kServerClass, nullptr)) return 0; // one server per desktop
    if (!rvgpcsvr::CreateServerWindow(instance, true)) {
        std::fprintf(stderr, "RvgPcSvr: cannot create the server window\n");
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
