// retouchhost: opens the retoucher as the workstation does until the
// workstation's still window calls it. It loads the library (the path given,
// else "retoucher.DLL" beside the program) and binds ordinal 2, reads a BMP
// or a colour TIFF still (through ordinal 201 of the radiograph file
// library) into a packed 24-bit block, calls RetouchImage from its own
// window with the rectangle of its image window (sized so that the canvas
// shows the image at 1:1) and a panel place to its right, writes the block
// back as BMP (the block comes back either way) and exits with the answer.
//
//     retouchhost [library] input.bmp|input.tif output.bmp
//
// Exit codes: 1 Save, 0 Close or a refused image, 2 no library or no
// ordinal 2, 3 unreadable input, 4 output not written.
#include <cstring>
#include <string>
#include <vector>

#include "host_image.h"
#include "retouch_interface.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/system_info.h"
#include "win/user.h"

namespace {

constexpr const char* kMainClass = "ZwRetouchHost";
constexpr UINT kStartRun = WM_APP + 1;
constexpr int kMargin = 8;
constexpr int kPanelGap = 12;

struct Host {
    RetouchInterface retouch = nullptr;
    HGLOBAL image{};
    std::string output;
    RECT imageWindow{}; // client coordinates of the main window
    int exitCode = 0;
} g_host;

void paint_image(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(g_host.image))) {
        const auto* bits = reinterpret_cast<const BYTE*>(header) + header->biSize;
        const RECT& r = g_host.imageWindow;
        StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, header->biWidth,
                      header->biHeight, bits, reinterpret_cast<const BITMAPINFO*>(header),
                      DIB_RGB_COLORS, SRCCOPY);
        GlobalUnlock(g_host.image);
    }
    EndPaint(w, &ps);
}

void run(HWND w) {
    RECT image = g_host.imageWindow;
    MapWindowPoints(w, HWND(), reinterpret_cast<POINT*>(&image), 2);
    RECT panel{image.right + kPanelGap, image.top, image.right + kPanelGap + 80, image.bottom};
    const DWORD answer = g_host.retouch(w, g_host.image, &image, &panel);
    g_host.exitCode = static_cast<int>(answer);
    if (!retouchhost::WriteBmpFile(g_host.output, g_host.image)) g_host.exitCode = 4;
    InvalidateRect(w, nullptr, TRUE);
    PostQuitMessage(g_host.exitCode);
}

LRESULT CALLBACK MainWndProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case kStartRun:
        run(w);
        return 0;
    case WM_PAINT:
        paint_image(w);
        return 0;
    case WM_DESTROY:
        return 0;
    }
    return DefWindowProc(w, message, wparam, lparam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    auto args = zw::split_command_line(GetCommandLine());
    if (!args.empty()) args.erase(args.begin());
    if (args.size() == 2) args.insert(args.begin(), kRetoucherLibrary);
    if (args.size() != 3) return 3;
    HMODULE library = LoadLibrary(args[0].c_str());
    if (!library) return 2;
    g_host.retouch = reinterpret_cast<RetouchInterface>(
        GetProcAddress(library, MAKEINTRESOURCE(kRetouchImageOrdinal)));
    if (!g_host.retouch) return 2;
    g_host.image = retouchhost::ReadStill(args[1]);
    if (!g_host.image) return 3;
    g_host.output = args[2];

    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(g_host.image));
    const int width = header->biWidth, height = header->biHeight;
    GlobalUnlock(g_host.image);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    g_host.imageWindow = {kMargin, kMargin, kMargin + width + 2 * fx,
                          kMargin + height + 2 * fy + caption};

    WNDCLASS wc{};
    wc.lpfnWndProc = &MainWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kMainClass;
    RegisterClass(&wc);
    RECT outer{0, 0, g_host.imageWindow.right + kPanelGap + 100,
               g_host.imageWindow.bottom + kMargin};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND main = CreateWindowEx(0, kMainClass, "Retouch host", WS_OVERLAPPEDWINDOW, 0, 0,
                               outer.right - outer.left, outer.bottom - outer.top, HWND(), HMENU(),
                               instance, nullptr);
    ShowWindow(main, show);
    UpdateWindow(main);
    PostMessage(main, kStartRun, 0, 0);
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    DestroyWindow(main);
    GlobalFree(g_host.image);
    FreeLibrary(library);
    return g_host.exitCode;
}
