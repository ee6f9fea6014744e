// ZC_EDIT: the system EDIT class with the edit field's keyboard gestures.
#include "control_procs.h"

#include "control_sizes.h"
#include "mini_keyboard.h"
#include "win/input.h"
#include "win/user.h"

namespace uikit32 {

WNDPROC EditClassProc = nullptr;

namespace {

LRESULT pass_on(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (!EditClassProc) return DefWindowProc(w, m, wp, lp);
    return CallWindowProc(EditClassProc, w, m, wp, lp);
}

void toggle_keyboard(HWND w) {
    OpenMiniKB(w, MiniKeyboardWindow ? FALSE : TRUE);
}

} // namespace

LRESULT ZcEditWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_LBUTTONDBLCLK:
        toggle_keyboard(w);
        break;
    case WM_RBUTTONDOWN:
        // With the left button held the gesture is the keyboard's alone.
        if (GetKeyState(VK_LBUTTON) < 0) {
            toggle_keyboard(w);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        CloseMiniKeyboardOnFocusLoss(w, HWND(static_cast<std::uint32_t>(wp)));
        break;
    default:
        break;
    }
    return pass_on(w, m, wp, lp);
}

} // namespace uikit32
