// Not built yet: the calls are logged.
#include "workstation_context.h"

#include "call_log.h"

int InitWorkstationContext() {
    LogCall("InitWorkstationContext");
    return 1;
}

void FreeWorkstationContext() {
    LogCall("FreeWorkstationContext");
}
