/*
 * Creates the dialogs and child controls the tests work on. Dialogs share one window class,
 * registered on first use, whose procedure hands background erasing to the texture code under the
 * dialog's number and ends the texture when the window is destroyed. A dialog is created hidden,
 * numbered, then shown.
 */
#include "window_helpers.h"

#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "win/modules.h"
#include "win/user.h"

namespace uikit32::test {
namespace {

// Dialogs of the tests paint their background as the suite's dialogs do.
LRESULT DialogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND)
        return FillDlgWithTexture(w, HDC(static_cast<std::uint32_t>(wp)), ZwGetNumDlg(w));
    if (m == WM_DESTROY) EndDlgTexture(w);
    return DefWindowProc(w, m, wp, lp);
}

const char* dialog_class() {
    // The static initializer runs the registration once, however often the name is asked for.
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DialogProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "SkinTestDialog";
        RegisterClass(&wc);
        return "SkinTestDialog";
    }();
    return name;
}

} // namespace

HWND MakeDialog(int number, int width, int height, LONG style) {
    // Numbered before it is first shown, so that its first erase finds it.
    HWND d = CreateWindowEx(0, dialog_class(), "Test", style & ~WS_VISIBLE, 20, 20, width, height,
                            nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    if (number) ZwSetNumDlg(d, number);
    // SW_SHOWNA shows the dialog without activating it.
    if (style & WS_VISIBLE) ShowWindow(d, SW_SHOWNA);
    return d;
}

HWND MakeChild(HWND parent, const char* cls, int id, int x, int y, int w, int h, LONG style,
               const char* text) {
    // Registers the class first, so that a child may use it too.
    dialog_class();
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          HMENU(static_cast<std::uint32_t>(id)), GetModuleHandle(nullptr), nullptr);
}

} // namespace uikit32::test
