#include "mini_keyboard_link.h"

#include "control_sizes.h"
#include "library_state.h"
#include "win/user.h"

namespace uikit32 {

HWND MiniKeyboardField;

BOOL OpenMiniKB(HWND field, BOOL open) {
    if (!open) {
        if (MiniKeyboardWindow) DestroyWindow(MiniKeyboardWindow);
        MiniKeyboardWindow = HWND{};
        MiniKeyboardField = HWND{};
        return TRUE;
    }
    // The library's own dialogs never get a keyboard.
    return OwnDialog ? FALSE : TRUE;
}

} // namespace uikit32
