// The number that names a dialog's entries in the skin file.
#include "uikit32/uikit32.h"

BOOL WINAPI ZwSetNumDlg(HWND dialog, int number) {
    return SetProp(dialog, MAKEINTATOM(PROP_NUMDLG), number);
}

int WINAPI ZwGetNumDlg(HWND dialog) {
    if (!dialog) return 0;
    return static_cast<int>(GetProp(dialog, MAKEINTATOM(PROP_NUMDLG)));
}
