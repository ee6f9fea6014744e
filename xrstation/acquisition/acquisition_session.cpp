// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

int AcquisitionModeOn = 0;
int CardModeOn = 0;
int LastAcquisitionTest = 0;
int AcquiredImagePending = 0;

void LoadAcquisitionConfig() {
    LogCall("LoadAcquisitionConfig");
}
void OpenAcquisitionSession() {
    LogCall("OpenAcquisitionSession");
}
void CloseAcquisitionSession() {
    LogCall("CloseAcquisitionSession");
}
void UnloadSensorDriver() {
    LogCall("UnloadSensorDriver");
}
void StopSensorDriver() {
    LogCall("StopSensorDriver");
}
void ReopenAcquisitionSession() {
    LogCall("ReopenAcquisitionSession");
}
void OpenDeviceConfigDialog(HWND) {
    LogCall("OpenDeviceConfigDialog");
}
// Runs on every timer tick: not logged.
void PollAcquisition() {}
