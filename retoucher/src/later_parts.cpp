/*
 * Hiding destroys the library window and clears its handle; showing does nothing, and both answer
 * 1.
 */
#include "later_parts.h"

#include "retouch_state.h"
#include "win/user.h"

using retoucher::CurrentState;

BOOL ToggleLibraryDialog(BOOL show, HWND) {
    auto* s = CurrentState();
    if (!show && s && s->libraryWnd) {
        DestroyWindow(s->libraryWnd);
        s->libraryWnd = HWND();
    }
    return 1;
}
