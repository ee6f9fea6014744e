// Not built yet: the calls are logged.
#include "record_manager_gate.h"

#include "call_log.h"

int BtrieveStop() {
    LogCall("BtrieveStop");
    return 1;
}

void ResetPatientFileAccess() {
    LogCall("ResetPatientFileAccess");
}
