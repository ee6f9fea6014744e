/*
 * Creates popup windows whose background is painted by the skin, through a window procedure that
 * leaves other messages to the platform.
 */
#include "bench_dialog.h"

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
    // Registered once per process, at the first call. A failure is remembered too, and each later
    // call then returns a null handle.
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

} // namespace uikit32::bench
