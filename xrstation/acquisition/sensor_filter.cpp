// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

int SensorFilterOn = 0;

void LoadSensorFilterSetting() {
    LogCall("LoadSensorFilterSetting");
}
void SaveSensorFilterSetting() {
    LogCall("SaveSensorFilterSetting");
}
