// The viewer until it is written: an empty dialog that does what the
// workstation needs of it now, the taking and storing of acquired images on
// its 300 ms timer 1, from its creation to its destruction. Its end is
// logged like the other stand-ins' ("ViewerProc destroyed").
#include <initializer_list>

#include "acquired_image.h"
#include "acquisition.h"
#include "program_state.h"
#include "tool_window_stub.h"
#include "viewer.h"
#include "win/user.h"
#include "workstation_context.h"

int ViewerTimerBusy = 0;

namespace {

constexpr UINT_PTR kViewerTimer = 1;
constexpr UINT kViewerTimerPeriodMs = 300;
constexpr int kLandscapeBox = 121; // the acquisition panel's orientation box

int panel_orientation() {
    HWND panel = Context ? Context->acquisitionPanelWindow : HWND();
    const bool landscape = panel && IsWindow(panel) && IsDlgButtonChecked(panel, kLandscapeBox);
    return landscape ? kOrientationLandscape : kOrientationPortrait;
}

void on_timer() {
    // The store shows messages and pumps: a tick meanwhile does nothing.
    if (!AcquiredImagePending || ViewerTimerBusy) return;
    const JawTurns turns = JawTurnsForSelectedTooth();
    const int orientation = panel_orientation();
    ViewerTimerBusy = 1;
    StoreAcquiredImage(orientation, turns.halfTurn, turns.mirror);
    ViewerTimerBusy = 0;
}

} // namespace

void FocusWorkWindow() {
    HWND target = MainWindows.main;
    if (Context) {
        for (HWND window : {Context->viewerWindow, Context->toothBrowserWindow,
                            Context->statusWindow, Context->freeLayoutWindow})
            if (window && IsWindow(window)) {
                target = window;
                break;
            }
    }
    if (target) SetFocus(target);
}

INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, kViewerTimer, kViewerTimerPeriodMs, nullptr);
        break;
    case WM_TIMER:
        on_timer();
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kViewerTimer);
        break;
    default:
        break;
    }
    return ToolWindowStub("ViewerProc", dialog, message);
}
