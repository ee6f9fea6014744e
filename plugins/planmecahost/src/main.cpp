// planmecahost: holds Planmeca's device library for the intra-oral and the
// panoramic plug-ins behind the hidden window "DidApiSvrClass". Started by
// a plug-in with the word "Zenla"; one host per desktop.
#include <cctype>
#include <string>

#include "host_window.h"
#include "win/message_box.h"
#include "win/process_environment.h"
#include "win/user.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace planmecahost;
    std::string line = GetCommandLine();
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (line.find("ZENLA") == std::string::npos) {
        MessageBox(HWND{}, " * Ho, ho! Must be runned from Zenla! *", "", MB_OK);
        return 0;
    }
    if (FindWindow(kHostClass, nullptr)) return 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = &HostWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    if (!RegisterClass(&wc)) return 1;
    HWND host = CreateWindowEx(WS_EX_TOPMOST, kHostClass, kHostTitle, WS_POPUP, 0, 0, 0, 0, HWND{},
                               HMENU{}, instance, nullptr);
    MSG msg;
    while (host && IsWindow(host) && GetMessage(&msg, HWND{}, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    UnregisterClass(kHostClass, instance);
    return 0;
}
