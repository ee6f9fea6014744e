// trophypcihost: holds the RVG PCI card's library for trophypcilink behind
// the hidden window "trophypcihostClass". Started by the plug-in with the
// word "Zenla"; one host per machine.
#include <string>

#include "win/process_environment.h"
#include "win/user.h"
#include "xray_host.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
    using namespace trophypcihost;
    if (std::string(GetCommandLine()).find("Zenla") == std::string::npos) {
        MessageBox(HWND(), "Doit etre lanc\xE9 par Zenla", "", MB_OK);
        return 0;
    }
    if (HWND first = FindWindow(kHostClass, nullptr)) {
        SetForegroundWindow(first);
        return 0;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = &HostWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    if (!previous && !RegisterClass(&wc)) return 0;
    HWND host = CreateWindow(kHostClass, kHostTitle, WS_POPUP, 0, 0, 0, 0, HWND{}, HMENU{}, instance, nullptr);
    if (host) {
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    UnregisterClass(kHostClass, instance);
    return 0;
}
