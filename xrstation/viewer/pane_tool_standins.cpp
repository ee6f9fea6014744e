// Stand-ins for the tools not built yet: each logs its call.
#include <string>

#include "call_log.h"
#include "pane_tools.h"

int ImplantSlicesOn = 0;

void DetachRadioFromStatus(HGLOBAL, int index) {
    LogCall("DetachRadioFromStatus " + std::to_string(index));
}
