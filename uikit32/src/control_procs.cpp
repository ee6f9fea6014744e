// The procedures of the control classes. Until each control is built, its
// class answers with the default procedure, so that dialogs naming it are
// made and shown; ZC_EDIT passes everything to the system EDIT class.
#include "control_procs.h"

#include "win/user.h"

namespace uikit32 {

WNDPROC EditClassProc = nullptr;

LRESULT ZcEditWndFn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (!EditClassProc) return DefWindowProc(w, m, wp, lp);
    return CallWindowProc(EditClassProc, w, m, wp, lp);
}

} // namespace uikit32
