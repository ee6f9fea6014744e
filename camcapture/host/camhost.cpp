// camhost: plays the workstation's side of the camera library until the
// workstation binds it. It loads the library (the path given, else
// "camcapture.DLL"), probes (F2), creates the capture dialog (F4), puts its
// video command panel into property 100, polls the pedal (F6) on a 300 ms
// timer and answers with F10 (each answer appended to "camhost.log"), and
// moves images in and out as BMP files of its folder (the second argument,
// else the current folder):
//   103 "Take"      F11, written to "still.bmp"
//   104 "Take raw"  F7, written to "raw.bmp"
//   105 "Give"      "in.bmp" (24 bits) through F12
//   106 "Give raw"  "in.bmp" as raw RGB rows through F13
//   102 "Live"      F10 with the button's state
//   101, 109        mirror and flip, passed to the camera window
// Its buttons are the control library's ("uikit32.dll") when it loads.
#include <string>
#include <vector>

#include "host_panel.h"
#include "video_library.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr UINT_PTR kPollTimer = 2;
constexpr const char* kMainClass = "ZwCamHost";

camhost::VideoLibrary g_library;
camhost::HostPanel g_panel;

LRESULT CALLBACK MainWndProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        if (wparam == kPollTimer) g_panel.poll_pedal(g_library);
        return 0;
    case WM_CLOSE:
        KillTimer(w, kPollTimer);
        g_library.close_dialog();
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(w, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The program's own arguments, as the C runtime splits them.
    auto args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    const std::string library = args.size() > 0 ? args[0] : "camcapture.DLL";
    const std::string folder = args.size() > 1 ? args[1] : ".";
    // The control library, whose button class the panel and the camera's
    // settings panel use; the panel falls back to plain buttons without it.
    LoadLibrary("uikit32.dll");
    if (!g_library.load(library)) {
        MessageBox(nullptr, ("The camera library cannot be loaded: " + library).c_str(), "camhost", MB_OK | MB_ICONSTOP);
        return 2;
    }
    camhost::register_host_class(kMainClass, MainWndProc, instance);
    HWND main = CreateWindowEx(0, kMainClass, "Camera host", WS_OVERLAPPEDWINDOW, 0, 0, 420, 100, nullptr, nullptr,
                               instance, nullptr);
    if (!g_library.probe(main)) {
        MessageBox(main, "No capture hardware answers.", "camhost", MB_OK | MB_ICONSTOP);
        DestroyWindow(main);
        return 1;
    }
    g_panel.create(main, instance, folder, &g_library);
    ShowWindow(main, show);
    if (!g_library.open_dialog(main, g_panel.window())) {
        MessageBox(main, "The camera window cannot be created.", "camhost", MB_OK | MB_ICONSTOP);
        DestroyWindow(main);
        return 1;
    }
    // The panel stays in sight below the capture dialog, which opens over
    // the top left of its owner.
    RECT dialog;
    GetWindowRect(g_library.F18(), &dialog);
    SetWindowPos(main, nullptr, 0, dialog.bottom + 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetTimer(main, kPollTimer, 300, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    g_library.release();
    return 0;
}
