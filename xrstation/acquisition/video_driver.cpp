// Not built yet: every call is logged; no capture library is ever bound,
// so the video window never exists.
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
int CaptureCardType() {
    return -1;
}
void SetVideoLive(int) {}
void ShowVideoWindow(int) {}
HWND OpenVideoWindow(HWND) {
    LogCall("OpenVideoWindow");
    return HWND();
}
HWND VideoWindow() {
    return HWND();
}
