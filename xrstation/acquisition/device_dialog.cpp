// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

void OpenDeviceConfigDialog(HWND) {
    LogCall("OpenDeviceConfigDialog");
}
