// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

void OpenArchiveDialog(HWND) {
    LogCall("OpenArchiveDialog");
}
void OpenRestoreDialog(HWND) {
    LogCall("OpenRestoreDialog");
}
