/*
 * Answers a dialog's messages with an empty window that destroys itself on WM_CLOSE and logs its
 * name on WM_DESTROY.
 */
#include "tool_window_stub.h"

#include <string>

#include "call_log.h"
#include "win/user.h"

INT_PTR ToolWindowStub(const char* name, HWND dialog, UINT message) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        LogCall(std::string(name) + " destroyed");
        return FALSE;
    default:
        return FALSE;
    }
}
