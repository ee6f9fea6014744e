/*
 * Runs a modal style dialog around a session held in RunStyleDialog's stack frame. DialogBoxParam
 * does not return before the dialog has ended, so the pointer the dialog procedure keeps stays
 * valid throughout.
 */
#include "style_session.h"

#include "library_state.h"
#include "win/dialog.h"
#include "win/user.h"

namespace uikit32 {

StyleSession* SessionOf(HWND d) {
    return reinterpret_cast<StyleSession*>(GetWindowLongPtr(d, DWLP_USER));
}

bool EndOnButton(HWND d, int id) {
    if (id != IDOK && id != IDCANCEL) return false;
    StyleSession* s = SessionOf(d);
    if (id == IDOK && s && s->record) s->record->flStyle = s->style;
    EndDialog(d, id == IDOK ? 1 : 0);
    return true;
}

BOOL RunStyleDialog(HWND owner, CCSTYLEA* record, const char* name, DLGPROC proc,
                    const char* failure) {
    // Without a record the editing starts from 0, and OK has nothing to write to.
    StyleSession session{record, record ? record->flStyle : 0};
    INT_PTR r =
        DialogBoxParam(ControlInstance, name, owner, proc, reinterpret_cast<LPARAM>(&session));
    if (r == -1) {
        MessageBox(owner, failure, "UIKIT32.dll", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return r == 1;
}

} // namespace uikit32
