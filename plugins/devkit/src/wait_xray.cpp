/*
 * Runs a modeless wait dialog with its own message loop until the device is ready, the user
 * cancels or the time is up. GrabWithWaitDialog shows the dialog, polls the device and moves the
 * bar, while the dialog procedure reports a cancel through the shared abort flag. That flag and
 * g_options are shared by the whole module, so two waits must not overlap.
 */
#include "devkit/wait_xray.h"

#include <algorithm>

#include "devkit/wait_xray_ids.h"
#include "win/core.h"
#include "win/dialog.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace devkit {

namespace {

// Only one grab runs at a time in a plug-in: the options of the dialog that
// is up.
WaitXrayOptions g_options;

// How long the loop rests when no message was pending, so it does not spin.
constexpr DWORD kIdleRestMs = 20;

bool on_erase_background(HWND dialog, HDC dc) {
    if (!g_options.button_face_background) return false;
    RECT r;
    GetClientRect(dialog, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

void leave_loop_for_quit(const MSG& msg) {
    // The wait loop has already removed WM_QUIT from the queue. Posting it again with the same
    // exit code lets the caller's message loop end too.
    PostQuitMessage(static_cast<int>(msg.wParam));
}

} // namespace

bool& WaitXrayAbortFlag() {
    static bool abort = false;
    return abort;
}

int WaitProgressRight(const RECT& bar, const RECT& frame, int done, int total,
                      const WaitXrayOptions& options) {
    if (total == 0) done = total = 1;
    if (options.fill_frame_when_done && done >= total) return frame.right - 1;
    // With a frame from 0 to 180, 45 of 90 seconds gives 90. At 0 seconds the minimum below
    // applies, which is 8 for a bar starting at 0.
    const int right = frame.left + (frame.right - frame.left) * done / total;
    return std::max(right, static_cast<int>(bar.left) + 8);
}

void UpdateWaitProgress(HWND dialog, int done, int total, const WaitXrayOptions& options) {
    HWND bar = GetDlgItem(dialog, IDC_WAITXRAY_BAR);
    HWND frame = GetDlgItem(dialog, IDC_WAITXRAY_FRAME);
    if (!bar || !frame) return;
    RECT bar_rect, frame_rect;
    GetClientRect(bar, &bar_rect);
    GetClientRect(frame, &frame_rect);
    const int right = WaitProgressRight(bar_rect, frame_rect, done, total, options);
    if (right != bar_rect.right)
        SetWindowPos(bar, HWND{}, 0, 0, right - bar_rect.left - 4, bar_rect.bottom - bar_rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The resize above suppresses redrawing, so the whole bar is invalidated here and painted at
    // once by UpdateWindow.
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    if (options.fill_frame_when_done && total != 0 && done >= total) {
        InvalidateRect(frame, nullptr, TRUE);
        UpdateWindow(frame);
    }
}

INT_PTR WaitXrayDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        WaitXrayAbortFlag() = false;
        return TRUE;
    case WM_COMMAND:
        // The dialog is not destroyed here: the wait loop sees the flag on the same pass and does
        // that itself.
        if (LOWORD(wparam) == IDCANCEL) WaitXrayAbortFlag() = true;
        return TRUE;
    case WM_ERASEBKGND:
        if (!on_erase_background(dialog, HDC(static_cast<std::uint32_t>(wparam)))) return FALSE;
        // A dialog procedure's return value only says the message was handled. The message's own
        // result, 1 for an erased background, goes through DWLP_MSGRESULT.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND ShowWaitXrayDialog(HINSTANCE module, HWND owner, const WaitXrayOptions& options) {
    // Stored before creation because the dialog procedure gets no options argument and may be
    // asked to erase the background as soon as the dialog is shown.
    g_options = options;
    HWND dialog = CreateDialogParam(module, options.template_name, owner, &WaitXrayDlgProc, 0);
    if (!dialog) return dialog;
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    UpdateWaitProgress(dialog, 0, kWaitXraySeconds, options);
    return dialog;
}

WaitEnd GrabWithWaitDialog(HINSTANCE module, HWND owner, const std::function<bool()>& device_ready,
                           const WaitXrayOptions& options) {
    WaitXrayAbortFlag() = false;
    HWND dialog = ShowWaitXrayDialog(module, owner, options);
    if (!dialog) return WaitEnd::NoDialog;
    const DWORD start = GetTickCount();
    DWORD shown_seconds = 0;
    WaitEnd end = WaitEnd::TimedOut;
    for (;;) {
        MSG msg;
        const bool had_message = PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE);
        if (had_message && msg.message == WM_QUIT) {
            leave_loop_for_quit(msg);
            end = WaitEnd::Aborted;
            break;
        }
        if (had_message && !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // Checked before the device, so a cancel wins when both happen in one pass. The device in
        // turn is asked before the time limit, so an image ready at the last moment still counts.
        if (WaitXrayAbortFlag()) {
            end = WaitEnd::Aborted;
            break;
        }
        if (device_ready()) {
            end = WaitEnd::DeviceReady;
            break;
        }
        const DWORD seconds = (GetTickCount() - start) / 1000;
        if (seconds != shown_seconds) {
            shown_seconds = seconds;
            // A slow handler can make the count jump, say from 88 to 95; the bar is then drawn at
            // 90.
            UpdateWaitProgress(dialog, static_cast<int>(std::min<DWORD>(seconds, kWaitXraySeconds)),
                               kWaitXraySeconds, options);
        }
        if (seconds >= static_cast<DWORD>(kWaitXraySeconds)) break;
        // With messages pending the loop goes straight on, which keeps the dialog responsive.
        if (!had_message) Sleep(kIdleRestMs);
    }
    DestroyWindow(dialog);
    return end;
}

} // namespace devkit
