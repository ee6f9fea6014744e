// The full-screen chart: a top-most maximised popup that paints like a
// chart window and ends at the first button release or key.
#include "acquisition.h"
#include "local_loop.h"
#include "mouth_chart.h"
#include "mouth_window.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr char kZoomClass[] = "ZoomJ";
constexpr int kSecondChartItem = 121;

LRESULT CALLBACK zoom_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_PAINT:
        PaintToothChart(window, 0, ChartKind(window));
        return 0;
    case WM_ERASEBKGND:
        EraseChartBackground(window, HDC(static_cast<std::uint32_t>(wp)));
        // Tells Windows the background is done, so the class brush is not painted over it.
        return 1;
    default:
        return DefWindowProc(window, message, wp, lp);
    }
}

// Only the release of a mouse button counts, not the press.
bool ends_zoom(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_KEYDOWN ||
           message == WM_SYSKEYDOWN;
}

} // namespace

void ShowChartZoom(int command) {
    WNDCLASS wc{};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = zoom_proc;
    wc.hInstance = Modules.program;
    if (Modules.bitmaps) wc.hCursor = LoadCursor(Modules.bitmaps, "doigt");
    if (!wc.hCursor) wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = SharedBrush(kButtonFace);
    wc.lpszClassName = kZoomClass;
    RegisterClass(&wc);
    HWND zoom = CreateWindowEx(WS_EX_TOPMOST, kZoomClass, "", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE,
                               0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                               MainWindows.mouth, HMENU(), Modules.program, nullptr);
    if (!zoom) {
        UnregisterClass(kZoomClass, Modules.program);
        return;
    }
    // The second zoom command takes its chart kind from item 121 of the mouth window, any other
    // command from the mouth chart.
    const int item = command == kMouthSecondZoomCommand ? kSecondChartItem : kMouthChartId;
    HWND chart = MainWindows.mouth ? GetDlgItem(MainWindows.mouth, item) : HWND();
    // Set before the loop runs, because zoom_proc reads the kind at each WM_PAINT. Without a
    // source chart the kind is 0.
    SetChartKind(zoom, chart ? ChartKind(chart) : 0);
    SetCapture(zoom);
    RunLocalLoop(zoom, ends_zoom);
    ReleaseCapture();
    // The window may already be gone when the loop returns; its kind is removed while the handle
    // is still valid.
    if (IsWindow(zoom)) {
        RemoveChartKind(zoom);
        DestroyWindow(zoom);
    }
    // Comes after DestroyWindow, since a class cannot be unregistered while one of its windows
    // exists. The next call registers it again.
    UnregisterClass(kZoomClass, Modules.program);
}
