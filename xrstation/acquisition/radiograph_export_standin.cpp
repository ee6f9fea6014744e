// The radiograph export for the suite is not built yet: the call is logged.
#include "call_log.h"
#include "radiograph_export.h"

void ExportRadiographFile(HWND, RadioInfo*, int, int, int) {
    LogCall("ExportRadiographFile");
}
