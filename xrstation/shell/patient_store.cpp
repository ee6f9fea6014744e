// Not built yet: the calls are logged.
#include "patient_store.h"

#include "call_log.h"

std::int32_t CurrentPatientNumber = 0;

int NextPatient() {
    LogCall("NextPatient");
    return 0;
}

void ClearCurrentPatient() {
    LogCall("ClearCurrentPatient");
    CurrentPatientNumber = 0;
}
