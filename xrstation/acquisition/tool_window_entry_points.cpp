// Not built yet: the Status window's dialog stays empty, the slots are
// plain windows, its print is logged.
#include <string>

#include "acquisition.h"
#include "call_log.h"
#include "tool_window_stub.h"
#include "win/user.h"

INT_PTR StatusDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("StatusDlgProc", dialog, message);
}
LRESULT StatusSlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
void PrintStatus(HWND) {
    LogCall("PrintStatus");
}
