// What the library's design-time style dialogs share: each works on a copy
// of the editor's style word and writes it back only when the dialog ends
// with OK, so a cancelled dialog leaves the editor's record as it was.
#pragma once

#include "uikit32/uikit32.h"
#include "win/types.h"

namespace uikit32 {

struct StyleSession {
    CCSTYLEA* record;
    DWORD style;
};

// The session a style dialog got as its initial parameter (kept in its
// DWLP_USER word at WM_INITDIALOG).
StyleSession* SessionOf(HWND dialog);

// Ends a style dialog on OK (1, the style written back) or Cancel (0);
// true when the command was one of them.
bool EndOnButton(HWND dialog, int id);

// Runs the library's dialog `name` on the record; when it cannot be shown,
// says `failure` in a message box and answers 0.
BOOL RunStyleDialog(HWND owner, CCSTYLEA* record, const char* name, DLGPROC proc,
                    const char* failure);

} // namespace uikit32
