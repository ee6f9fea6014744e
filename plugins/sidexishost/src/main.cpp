// sidexishost: holds the Sidexis bridge library zwsdx.dll for the intra-oral
// and panoramic plug-ins behind the hidden window "sidexishostClass".
// Started by a plug-in with the word "Zenla"; one host per desktop.
#include <string>

#include "sdx_host.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "win/user_draw.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace sidexishost;
    if (std::string(GetCommandLine()).find("Zenla") == std::string::npos) return 0;
    if (FindWindow(kHostClass, nullptr)) return 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = &HostWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kHostClass;
    if (!RegisterClass(&wc)) return 0;
    HWND host = CreateWindow(kHostClass, kHostTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0,
                             300, 300, HWND{}, HMENU{}, instance, nullptr);
    if (host) {
        ShowWindow(host, SW_HIDE);
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    UnregisterClass(kHostClass, instance);
    return 0;
}
