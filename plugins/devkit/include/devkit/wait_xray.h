// The wait dialog "WAITXRAY": shown, modeless, while a manual grab waits for
// the exposure, with a bar that fills over 90 seconds and an "Interrompre"
// button that sets the plug-in's abort flag. The template comes from the
// plug-in's own resources (devkit/waitxray.rc).
#pragma once

#include <functional>

#include "win/types.h"

namespace devkit {

inline constexpr int kWaitXraySeconds = 90;

struct WaitXrayOptions {
    const char* template_name = "WAITXRAY";
    // Paint the background with the button-face colour on WM_ERASEBKGND.
    bool button_face_background = false;
    // Once the wait is over, draw the bar to the frame's edge (frame.right
    // - 1) and repaint the frame too.
    bool fill_frame_when_done = false;
};

// The plug-in's abort flag: cleared when the dialog starts, set by its
// Cancel button.
bool& WaitXrayAbortFlag();

// New right edge of the bar for `done` of `total` seconds, from the client
// rectangles of the bar and of its frame: frame.left + frame width * done /
// total (a total of 0 counts as 1 of 1), never less than bar.left + 8.
int WaitProgressRight(const RECT& bar, const RECT& frame, int done, int total,
                      const WaitXrayOptions& options = {});

// Creates the dialog owned by `owner`, shows it and draws it at 0 of 90.
HWND ShowWaitXrayDialog(HINSTANCE module, HWND owner, const WaitXrayOptions& options = {});

// Moves the bar to `done` of `total` and repaints it.
void UpdateWaitProgress(HWND dialog, int done, int total, const WaitXrayOptions& options = {});

INT_PTR WaitXrayDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

enum class WaitEnd { DeviceReady, Aborted, TimedOut, NoDialog };

// The waiting loop: shows the dialog, then until the device reports ready,
// the user cancels or 90 seconds pass, takes and dispatches one pending
// message at a time, asks `device_ready` and redraws the bar when the whole
// seconds change. The dialog is destroyed before returning.
WaitEnd GrabWithWaitDialog(HINSTANCE module, HWND owner, const std::function<bool()>& device_ready,
                           const WaitXrayOptions& options = {});

} // namespace devkit
