// Not built yet: the calls are logged; the tool windows' dialogs stay empty
// and close on WM_CLOSE, the imaging classes' windows are plain windows.
#include "call_log.h"
#include "tool_window_stub.h"
#include "viewer.h"
#include "win/user.h"

void LoadFilterParams() {
    LogCall("LoadFilterParams");
}
void LoadDefaultAdjustments() {
    LogCall("LoadDefaultAdjustments");
}
void SaveFilterParams() {
    LogCall("SaveFilterParams");
}

LRESULT ImagePaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
LRESULT ReliefViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
LRESULT GreyWedgeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("ViewerProc", dialog, message);
}
INT_PTR CommandBarProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("CommandBarProc", dialog, message);
}
INT_PTR ToolPaletteProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("ToolPaletteProc", dialog, message);
}
INT_PTR ImageBrowserProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("ImageBrowserProc", dialog, message);
}
INT_PTR ToothBrowserProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    return ToolWindowStub("ToothBrowserProc", dialog, message);
}
