// Not built yet: the calls are logged with their open flag; the Status
// window's dialog stays empty, the slots are plain windows.
#include <string>

#include "acquisition.h"
#include "call_log.h"
#include "tool_window_stub.h"
#include "win/user.h"

namespace {
void log_with_flag(const char* name, int open) {
    LogCall(std::string(name) + (open ? " 1" : " 0"));
}
} // namespace

void ShowToothVideoHistory(int open, HWND) {
    log_with_flag("ShowToothVideoHistory", open);
}
INT_PTR StatusDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("StatusDlgProc", dialog, message);
}
LRESULT StatusSlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
void PrintStatus(HWND) {
    LogCall("PrintStatus");
}
