/*
 * Records two window calls in the call log without opening anything; the manager's call reports 0.
 */
#include "viewer_standins.h"

#include <string>

#include "call_log.h"
#include "workstation_context.h"

namespace {


} // namespace

void ShowRadiographProperties(HWND) {
    LogCall("ShowRadiographProperties");
}
int OpenRadiographManager(HWND, int open) {
    LogCall("OpenRadiographManager " + std::to_string(open));
    return 0;
}

