/*
 * Provides a popup window whose erasing goes through FillDlgWithTexture, and sets the global
 * background record to the colours the benchmarks use.
 */
#include "bench_support.h"

#include "aspects.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/modules.h"
#include "win/user.h"

namespace uikit32::bench {
namespace {

LRESULT BenchDialogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) return FillDlgWithTexture(w, HDC(static_cast<std::uint32_t>(wp)), 0);
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

HWND MakeBenchDialog(int width, int height) {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = BenchDialogProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "BenchDialog";
        return RegisterClass(&wc) != 0;
    }();
    if (!registered) return HWND{};
    return CreateWindowEx(0, "BenchDialog", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                          width, height, HWND{}, HMENU{}, GetModuleHandle(nullptr), nullptr);
}

AspectRecord& DialogSkin(int type) {
    GetModuleHandle("uikit32.dll");
    BackgroundsOn = 1;
    AspectGlobalFond = 1;
    // This is a reference to the shared record, so the settings outlast the benchmark that made
    // them. A caller may complete the record through the returned reference, for instance with the
    // picture that a tiled background needs.
    AspectRecord& fond = GlobalAspect(AspectKind::Fond);
    fond.type = type;
    fond.color1 = RGB(20, 40, 120);
    fond.color2 = RGB(230, 240, 255);
    return fond;
}

} // namespace uikit32::bench
