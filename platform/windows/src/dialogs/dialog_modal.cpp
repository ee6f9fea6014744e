// The modal loop of DialogBox and EndDialog.
#include "activation.h"
#include "dialog_script.h"
#include "dialogs.h"
#include "messaging.h"
#include "remote_windows.h"
#include "thread_state.h"
#include "win/user.h"
#include "window_pos.h"
#include "window_table.h"

namespace zw::win {

// Runs a nested message loop until a dialog ends or is destroyed. run_modal disables the owner,
// shows the dialog and feeds it messages through IsDialogMessage, then enables the owner and
// destroys the window. EndDialog doesn't leave the loop itself: it stores the result and sets the
// flag the loop tests between messages, so the window outlives the call and run_modal can still
// read the result.
INT_PTR run_modal(HWND dialog, HWND owner, int filter) {
    Window* w = find_window(dialog);
    if (!w) return -1;
    DialogData& d = dialog_data(w);
    bool disabled_owner = false;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled_owner = true;
    }
    // find_window is tested before d because d belongs to the window and is gone once that is
    // destroyed.
    if (find_window(dialog) && !d.ended && !IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (find_window(dialog)) UpdateWindow(dialog);
    }
    ThreadState& t = this_thread();
    ++t.modal_loops;
    bool box = filter == MSGF_MESSAGEBOX;
    bool answered_by_test = !box && find_window(dialog) && !d.ended && notify_dialog_shown(dialog);
    if (!box && !answered_by_test && find_window(dialog) && !d.ended) apply_dialog_script(dialog);
    MSG msg;
    bool quit = false;
    while (find_window(dialog) && !dialog_data(find_window(dialog)).ended) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            quit = true;
            break;
        }
        if (CallMsgFilter(&msg, filter)) continue;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    --t.modal_loops;
    INT_PTR result = -1;
    // Read before DestroyWindow, since the result is kept with the window. A dialog destroyed
    // without this step finding it leaves -1.
    if (Window* x = find_window(dialog)) result = x->dialog ? x->dialog->result : 0;
    if (quit) result = 0;
    if (!box) record_dialog_end(dialog, result);
    // Enabled before the dialog is destroyed, because a disabled owner could not take the
    // activation back.
    if (disabled_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) {
        if (GetActiveWindow() == dialog && IsWindow(owner)) {
            if (is_remote(owner))
                SetForegroundWindow(owner);
            else
                SetActiveWindow(owner);
        }
        DestroyWindow(dialog);
    }
    // A quit message ends every loop: the one that called us sees it too.
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

} // namespace zw::win

using namespace zw::win;

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = checked_window(dialog);
    if (!w) return FALSE;
    DialogData& d = dialog_data(w);
    d.result = result;
    d.ended = true;
    // A modeless dialog is only marked as ended; it stays visible until its program destroys it.
    if (d.modal) {
        // The owner comes back before the dialog goes, so it takes the activation.
        Window* owner = w->owner;
        if (owner)
            EnableWindow(owner->handle, TRUE);
        else if (w->remote_owner)
            EnableWindow(w->remote_owner, TRUE);
        if (find_window(dialog)) show_window(w, SW_HIDE);
    }
    return TRUE;
}
