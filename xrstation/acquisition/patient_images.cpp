// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

int SwitchPatientImages(long) {
    LogCall("SwitchPatientImages");
    return 0;
}
void ReleasePatientImages() {
    LogCall("ReleasePatientImages");
}
void OpenArchiveDialog(HWND) {
    LogCall("OpenArchiveDialog");
}
void OpenRestoreDialog(HWND) {
    LogCall("OpenRestoreDialog");
}
