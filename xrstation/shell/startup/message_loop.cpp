#include "dialog_utilities.h"
#include "program_state.h"
#include "startup.h"
#include "win/dialog.h"
#include "win/messages.h"
#include "win/time.h"
#include "win/user.h"

namespace {

// The recorded active dialog first, else the main window's last active
// popup, gets the message as a dialog message. The main window is never
// one, also when a dialog that gave it the activation recorded it: its keys
// are its own (Enter opens the search, Tab and the arrows turn the panel's
// pages), which the dialog manager would take as OK and focus steps.
bool taken_by_dialog(MSG& msg) {
    if (ActiveDialog && ActiveDialog != MainWindows.main && IsWindow(ActiveDialog)) {
        if (IsDialogMessage(ActiveDialog, &msg)) return true;
        return false;
    }
    if (!MainWindows.main) return false;
    HWND popup = GetLastActivePopup(MainWindows.main);
    return popup && popup != MainWindows.main && IsWindow(popup) && IsDialogMessage(popup, &msg);
}

void dispatch(MSG& msg) {
    if (taken_by_dialog(msg)) return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

} // namespace

void RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0) > 0) dispatch(msg);
}

void PumpMessagesFor(DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        DWORD passed = GetTickCount() - start;
        if (passed >= ms) return;
        // Yields until the next message or the end of the wait, so that the
        // wait also ends on a clock that tests move.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
    }
}
