// The magnifiers and the relief on a 1,024 x 768 pane fitting a 1,600 x
// 1,200 radiograph, each beside its floor in the same run: loupe moves at
// factors 3 and 6 at 32 and 8 bits beside two CropScaleDib of the lens's
// region and one BitBlt of its square; the zoom preview repainted while its
// handle is dragged at factors 2 and 4 beside the CropScaleDib and ResizeDib
// of the region under it; the relief of a 640 x 480 and a
// 1,600 x 1,200 image beside the same bars written straight into a 32-bit
// buffer. The report ends with the ratios. The pane sits in a bare viewer
// window as its single pane (id 200), so that it is the active one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "dibkit/dib_toolkit.h"
#include "image_pane.h"
#include "loupe.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "relief_view.h"
#include "seconds_collector.h"
#include "viewer.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zoom_window.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

constexpr int kImageWidth = 1600, kImageHeight = 1200;
constexpr int kPaneWidth = 1024, kPaneHeight = 768;

struct Scene {
    HWND viewer{};
    HWND pane{};
    HGLOBAL list{};
};

Scene open_scene(int bits, int width, int height) {
    StartBenchWorkstation(bits);
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ImagePaneProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "BenchPane";
        RegisterClass(&wc);
        WNDCLASS host{};
        host.lpfnWndProc = DefWindowProc;
        host.hInstance = GetModuleHandle(nullptr);
        host.lpszClassName = "BenchViewer";
        RegisterClass(&host);
        WNDCLASS relief{};
        relief.lpfnWndProc = ReliefViewProc;
        relief.hInstance = GetModuleHandle(nullptr);
        relief.lpszClassName = "BenchRelief";
        RegisterClass(&relief);
        registered = true;
    }
    Scene s;
    // The viewer holding the single pane (id 200), the active one.
    s.viewer = CreateWindowEx(0, "BenchViewer", "", WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth,
                              kPaneHeight, HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    s.pane = CreateWindowEx(0, "BenchPane", "", WS_CHILD | WS_VISIBLE, 0, 0, kPaneWidth, kPaneHeight,
                            s.viewer, HMENU(200), GetModuleHandle(nullptr), nullptr);
    Context->viewerWindow = s.viewer;
    Context->displayMode = 0;
    s.list = MakeWavyRecordList(width, height);
    SetPaneRecord(s.pane, s.list, 0);
    ActivatePane(s.pane);
    Context->fitToPane = 1;
    UpdateWindow(s.pane);
    return s;
}

void close_scene(Scene& s) {
    Context->viewerWindow = HWND();
    DestroyWindow(s.viewer);
    GlobalFree(s.list);
    s = {};
}

void loupe_moves(benchmark::State& state, int bits, int factor) {
    Scene s = open_scene(bits, kImageWidth, kImageHeight);
    Context->loupeFactor = factor;
    SetCursorPos(400, 300);
    if (!ShowLoupe(s.pane, WM_LBUTTONDOWN)) state.SkipWithError("no lens");
    int step = 0;
    for (auto _ : state) {
        ++step;
        SetCursorPos(400 + (step % 40) * 4, 300 + (step % 25) * 4);
        ShowLoupe(s.pane, WM_MOUSEMOVE);
    }
    ShowLoupe(s.pane, WM_LBUTTONUP);
    ReportFps(state);
    close_scene(s);
}

// Two crops of the lens's region and one copy of its square.
void loupe_floor(benchmark::State& state, int bits, int factor) {
    Scene s = open_scene(bits, kImageWidth, kImageHeight);
    const int side = LoupeSide(kPaneWidth, kPaneHeight, false, factor) + 1;
    const int region = side * kImageWidth / kPaneWidth;
    const HGLOBAL image = GetPaneDib(s.pane);
    const HDC dc = GetWindowDC(s.pane);
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, side, side);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int x = 600 + (step % 40) * 6, y = 450 + (step % 25) * 6;
        const HGLOBAL a = CropScaleDib(image, x, y, region, region, side, side);
        const HGLOBAL b = CropScaleDib(image, x, y, region, region, side, side);
        BitBlt(dc, 400, 300, side, side, memory, 0, 0, SRCCOPY);
        GlobalFree(a);
        GlobalFree(b);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(s.pane, dc);
    ReportFps(state);
    close_scene(s);
}

// The zoom window over the scene at the factor, its handle captured as in
// a drag; none without the language library's template.
HWND open_zoom(Scene& s, int factor) {
    if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
    Modules.program = GetModuleHandle(nullptr);
    ToggleZoomWindow(s.viewer, 1);
    const HWND zoom = Context->zoomWindow;
    if (!zoom) return HWND();
    SendDlgItemMessage(zoom, zoom_items::kFactorBar, TBM_SETPOS, TRUE, factor);
    UpdateWindow(zoom);
    return zoom;
}

// Where the handle goes at a step of the drag: low enough on the pane that
// the preview above it lies over the image.
POINT handle_at(int step) {
    return POINT{300 + (step % 40) * 5, 480 + (step % 25) * 4};
}

void zoom_drag(benchmark::State& state, int bits, int factor) {
    Scene s = open_scene(bits, kImageWidth, kImageHeight);
    const HWND zoom = open_zoom(s, factor);
    if (!zoom) {
        state.SkipWithError("no zoom window");
        close_scene(s);
        return;
    }
    const HWND handle = HWND(GetPaneProp(zoom, zoom_items::kHandleProperty));
    SetCapture(handle);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const POINT at = handle_at(step);
        // As the handle's own drag moves it: the zoom window follows and
        // its preview is repainted at once.
        SetWindowPos(handle, HWND(), at.x, at.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE);
        ValidateRect(s.pane, nullptr);
    }
    ReleaseCapture();
    ReportFps(state);
    RECT preview{};
    GetClientRect(GetDlgItem(zoom, zoom_items::kPreview), &preview);
    state.counters["preview_w"] = preview.right;
    state.counters["preview_h"] = preview.bottom;
    ToggleZoomWindow(s.viewer, 0);
    close_scene(s);
}

// The region under the preview cropped at its own size and enlarged to the
// preview, as the preview's own painting does, without drawing it.
void zoom_floor(benchmark::State& state, int bits, int factor) {
    Scene s = open_scene(bits, kImageWidth, kImageHeight);
    const HWND zoom = open_zoom(s, factor);
    if (!zoom) {
        state.SkipWithError("no zoom window");
        close_scene(s);
        return;
    }
    RECT preview{};
    GetClientRect(GetDlgItem(zoom, zoom_items::kPreview), &preview);
    ToggleZoomWindow(s.viewer, 0);
    const HGLOBAL image = GetPaneDib(s.pane);
    const int region_w = preview.right / factor, region_h = preview.bottom / factor;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const POINT at = handle_at(step);
        const int left = at.x * kImageWidth / kPaneWidth,
                  bottom = kImageHeight - (at.y - 220) * kImageHeight / kPaneHeight;
        const HGLOBAL crop = CropScaleDib(image, left, bottom, region_w, region_h, region_w, region_h);
        const HGLOBAL enlarged = ResizeDib(crop, region_w * factor, region_h * factor);
        GlobalFree(crop);
        GlobalFree(enlarged);
    }
    ReportFps(state);
    close_scene(s);
}

void relief(benchmark::State& state, int width, int height) {
    Scene s = open_scene(32, width, height);
    const HWND window = CreateWindowEx(0, "BenchRelief", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                       HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    for (auto _ : state) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    DestroyWindow(window);
    close_scene(s);
}

// The same bars written straight into a 32-bit buffer.
void relief_floor(benchmark::State& state, int width, int height) {
    const HGLOBAL image = MakeWavyRadiograph(width, height);
    const BYTE* bits = LockDibBits(image);
    const int stride = (width + 3) & ~3;
    const ReliefLayout l = ComputeReliefLayout(width, false);
    constexpr int kW = 1024, kH = 768;
    std::vector<std::uint32_t> frame(std::size_t(kW) * kH);
    std::uint32_t ramp[128];
    for (int i = 0; i < 128; ++i) ramp[i] = 0x010101u * std::uint32_t(i * 2);
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0xC0C0C0u);
        const int a = (width + height) * l.barWidth + 2 * l.margin;
        const int x0 = kW - width * l.barWidth - ((kW - a) >> 1);
        const int y0 = kH - height * l.barWidth - l.depthStep * 64 - ((kH - a) >> 1);
        for (int r = l.margin; r <= height - l.margin - 1; r += l.rowStep) {
            const BYTE* row = bits + std::size_t(height - 1 - r) * stride;
            for (int c = l.margin; c <= width - l.margin - 1; ++c) {
                const int h = ReliefBarHeight(row[c]);
                const int x = (c - r) * l.barWidth + x0;
                const int y = (c + r) * l.barWidth / l.depthStep + y0 - h;
                for (int dy = 0; dy < h; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= kH) continue;
                    for (int dx = 0; dx < l.barWidth; ++dx) {
                        const int xx = x + dx;
                        if (xx >= 0 && xx < kW) frame[std::size_t(yy) * kW + xx] = ramp[127 - h + dy];
                    }
                }
            }
        }
        benchmark::DoNotOptimize(frame.data());
    }
    UnlockDib(image);
    GlobalFree(image);
}

template <class F> void timed(const std::string& name, F run) {
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> loupes, floors;
    for (int bits : {32, 8})
        for (int factor : {3, 6}) {
            const std::string tag = std::to_string(bits) + "bits_f" + std::to_string(factor);
            timed("loupe_" + tag, [=](benchmark::State& s) { loupe_moves(s, bits, factor); });
            timed("loupe_floor_" + tag,
                          [=](benchmark::State& s) { loupe_floor(s, bits, factor); });
        }
    for (int bits : {32, 8})
        for (int factor : {2, 4}) {
            const std::string tag = std::to_string(bits) + "bits_f" + std::to_string(factor);
            timed("zoom_drag_" + tag, [=](benchmark::State& s) { zoom_drag(s, bits, factor); });
            timed("zoom_floor_" + tag, [=](benchmark::State& s) { zoom_floor(s, bits, factor); });
        }
    timed("relief_640x480", [](benchmark::State& s) { relief(s, 640, 480); });
    timed("relief_floor_640x480", [](benchmark::State& s) { relief_floor(s, 640, 480); });
    timed("relief_1600x1200", [](benchmark::State& s) { relief(s, 1600, 1200); });
    timed("relief_floor_1600x1200",
                  [](benchmark::State& s) { relief_floor(s, 1600, 1200); });
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const char* tag : {"32bits_f3", "32bits_f6", "8bits_f3", "8bits_f6"}) {
        const std::string name = std::string("loupe_") + tag, floor = std::string("loupe_floor_") + tag;
        PrintFloorRatios(collector.seconds, "loupe", {name.c_str()}, floor.c_str());
    }
    for (const char* tag : {"32bits_f2", "32bits_f4", "8bits_f2", "8bits_f4"}) {
        const std::string name = std::string("zoom_drag_") + tag, floor = std::string("zoom_floor_") + tag;
        PrintFloorRatios(collector.seconds, "zoom preview", {name.c_str()}, floor.c_str());
    }
    PrintFloorRatios(collector.seconds, "relief", {"relief_640x480"}, "relief_floor_640x480");
    PrintFloorRatios(collector.seconds, "relief", {"relief_1600x1200"}, "relief_floor_1600x1200");
    benchmark::Shutdown();
    return 0;
}
