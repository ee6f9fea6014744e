// Not built yet: every call is logged.
#include "acquisition.h"
#include "call_log.h"

int VideoEnabled = 1;

void LoadVideoDriver(HWND) {
    LogCall("LoadVideoDriver");
}
void CloseVideoDriver(HWND) {
    LogCall("CloseVideoDriver");
}
void UnloadVideoDriver() {
    LogCall("UnloadVideoDriver");
}
// Runs on every timer tick: not logged.
void PollVideoCamera() {}
