/*
 * Runs the imaging command bar: a button click, or a right press turned into a posted command,
 * reaches command(), which opens, closes or switches the work windows. The window handles, the
 * display mode and the annotation flag are shared state, so the helpers test them again at each
 * step. Commands that must leave annotation mode ask ConfirmLeaveAnnotationMode before they touch
 * a window, and a free layout window that stays can still stop them. Cases that leave the switch
 * by break end by giving the focus to the work window; those that return do not.
 */
#include "command_bar.h"

#include <string>

#include "acquisition.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "message_boxes.h"
#include "pane_tools.h"
#include "program_state.h"
#include "right_presses.h"
#include "settings_store.h"
#include "tool_palette.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "viewer_modes.h"
#include "viewer_side_windows.h"
#include "win/dialog.h"
#include "win/keyboard_state.h"
#include "win/messages.h"
#include "win/user.h"
#include "win/window.h"
#include "window_shapes.h"
#include "video_stills.h"
#include "workstation_context.h"

namespace {

constexpr int kSingle = 107, kComparison = 108, kBitewings = 109, kStatus = 110,
              kAllImages = 111, kVideo = 112, kImageManager = 113, kRadiographManager = 114,
              kFreeLayout = 115, kPrint = 116, kNoTooth = 506, kToothBrowser = 510,
              kVideoHistory = 511;
// Listed one by one because kFreeLayout (115) is not adjacent to 107 to 111: a plain id range
// would also take in 112 to 114.
constexpr int kModeRadios[] = {kSingle, kComparison, kBitewings, kStatus, kAllImages, kFreeLayout};
constexpr int kCaptionString = 31042;
constexpr int kButtonFacesList = 803;
constexpr int kTextureNumber = 45;
constexpr int kMouthToothItem = 150, kMouthTextItem = 119, kMouthFocusItem = 101;

bool alive(HWND window) {
    return window && IsWindow(window);
}

HWND viewer() {
    return Context->viewerWindow;
}

bool free_layout_open() {
    return alive(Context->freeLayoutWindow);
}

// A free layout window that stays: open with the viewer, or refusing to close.
bool free_layout_stays() {
    if (!free_layout_open()) return false;
    if (alive(viewer())) return true;
    // With no viewer the layout is asked to close, so this test has a side effect; the second look
    // at the handle tells whether it went.
    OpenFreeLayoutWindow(0, ToolWindowParent);
    return free_layout_open();
}

void check_radio(HWND bar, int id) {
    for (int radio : kModeRadios) CheckDlgButton(bar, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
}

// Reads the button at the moment of the call. As right_press posts its command, the button must
// still be held when command() runs for the right-button variant to be chosen.
bool right_button_down() {
    return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

// The viewer opened, or its placement kept when it leaves another mode.
HWND viewer_for_mode(int mode) {
    HWND shown = viewer();
    if (!alive(shown)) return OpenViewer(1, ToolWindowParent, 0);
    // Saved before the caller's SetViewerMode, while displayMode still holds the old mode.
    if (Context->displayMode != mode) SaveCurrentViewerPos();
    return shown;
}

void close_viewer_and_browser() {
    if (alive(viewer())) OpenViewer(0, ToolWindowParent, 0);
    OpenAllImagesBrowser(0, ToolWindowParent);
}

void modal_with_bar_enabled(HWND bar, auto&& run) {
    EnableWindow(bar, TRUE);
    run();
    EnableWindow(bar, TRUE);
}

void no_tooth(HWND bar) {
    SelectedTooth = {-1, -1};
    // Taken before the closing calls: a layout open together with a viewer keeps the browser, the
    // status window and the mouth window's texts.
    const bool kept = free_layout_open() && alive(viewer());
    if (!kept) {
        OpenAllImagesBrowser(0, ToolWindowParent);
        OpenStatusWindow(0, ToolWindowParent);
    }
    if (kept || free_layout_stays()) return;
    HWND mouth = MainWindows.mouth;
    if (alive(mouth)) {
        SetDlgItemText(mouth, kMouthToothItem, "");
        SetDlgItemText(mouth, kMouthTextItem, "");
    }
    OpenToothImageWindow(-1, -1, 1);
    if (alive(mouth)) SetFocus(GetDlgItem(mouth, kMouthFocusItem));
    (void)bar;
}

void command(HWND bar, int id) {
    const bool mode_switch = id >= kSingle && id <= kAllImages;
    // Tells whether the layout stops the command. A refused mode switch puts the radio mark back
    // on free layout, the window still in use.
    auto blocked = [&] {
        if (!free_layout_stays()) return false;
        if (mode_switch) check_radio(bar, kFreeLayout);
        return true;
    };
    switch (id) {
    case IDCANCEL:
        // The close goes to the viewer, or without one to the mouth window, not to the bar; being
        // posted, it is handled after this command returns.
        PostMessage(alive(viewer()) ? viewer() : MainWindows.mouth, WM_CLOSE, 0, 0);
        return;
    case kSingle:
        if (!blocked()) SetViewerMode(viewer_for_mode(0), 0);
        break;
    case kComparison:
    case kBitewings: {
        if (!ConfirmLeaveAnnotationMode() || blocked()) return;
        const int mode = id == kComparison ? 1 : 2;
        SetViewerMode(viewer_for_mode(mode), mode);
        if (id == kBitewings) return;
        break;
    }
    case kStatus:
        if (!ConfirmLeaveAnnotationMode()) return;
        // Nothing is closed when layout and viewer are both open, because blocked() then refuses
        // the status window and the viewer has to remain.
        if (!(free_layout_open() && alive(viewer()))) close_viewer_and_browser();
        if (!blocked()) OpenStatusWindow(1, ToolWindowParent);
        break;
    case kAllImages:
        if (!ConfirmLeaveAnnotationMode()) return;
        if (!blocked()) OpenAllImagesBrowser(1, MainWindows.mouth);
        break;
    case kVideo:
        if (!ConfirmLeaveAnnotationMode()) return;
        // Tested before the freeze, so a layout that stays leaves the video running. This is no
        // mode switch, hence no radio is touched.
        if (free_layout_stays()) break;
        FreezeVideoWindow();
        if (right_button_down())
            OpenPentagonDialog(ToolWindowParent);
        else
            OpenVideoCompareDialog(ToolWindowParent);
        break;
    case kImageManager:
        FreezeVideoWindow();
        modal_with_bar_enabled(bar, [] { OpenImageManager(ToolWindowParent); });
        break;
    case kRadiographManager:
        // With the right button held the viewer is saved, in display mode 0 only, and the
        // annotation question is skipped, so annotation mode goes on.
        if (right_button_down()) {
            if (alive(viewer()) && Context->displayMode == 0) SaveWindowAsBmp(viewer());
            return;
        }
        if (!ConfirmLeaveAnnotationMode()) return;
        if (!blocked())
            modal_with_bar_enabled(bar, [] { OpenRadiographManager(ToolWindowParent, 0); });
        break;
    case kFreeLayout:
        if (!ConfirmLeaveAnnotationMode()) return;
        close_viewer_and_browser();
        OpenStatusWindow(0, ToolWindowParent);
        if (!free_layout_open()) OpenFreeLayoutWindow(1, ToolWindowParent);
        break;
    case kPrint: {
        // The first living window wins: viewer, status window, then free layout. With none of them
        // nothing is printed.
        HWND shown = alive(viewer())                      ? viewer()
                     : alive(Context->statusWindow)       ? HWND(Context->statusWindow)
                     : free_layout_open()                 ? HWND(Context->freeLayoutWindow)
                                                          : HWND();
        if (shown) PrintCurrentView(shown);
        break;
    }
    case kNoTooth:
        no_tooth(bar);
        return;
    case kToothBrowser:
        OpenToothBrowser(IsDlgButtonChecked(bar, kToothBrowser) ? 1 : 0, ToolWindowParent, 0);
        break;
    case kVideoHistory:
        ToggleToothVideoHistory(IsDlgButtonChecked(bar, kVideoHistory) ? 1 : 0);
        break;
    default:
        return;
    }
    FocusWorkWindow();
}

void right_press(HWND bar, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A point on the bare dialog gives the bar itself rather than null, so the id has to be tested
    // as well.
    HWND child = ChildWindowFromPoint(bar, p);
    if (!child) return;
    const int id = GetDlgCtrlID(child);
    // The high word of this wParam is 0, which equals BN_CLICKED, so CommandBarProc takes the
    // message for a click.
    if (id == kNoTooth || id == kVideo || id == kRadiographManager)
        PostMessage(bar, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void init_bar(HWND bar) {
    LetRightPressesReach(bar, {kNoTooth, kVideo, kRadiographManager});
    const std::string caption = LanguageString(kCaptionString, 63);
    if (!caption.empty()) SetWindowText(bar, caption.c_str());
    ApplyDialogFonts(bar, SharedFontHandle(kDialogFont));
    const int aspect = GetCurrentAspectZenla();
    if (aspect < 0 || aspect > 1) LoadButtonBitmaps(bar, kButtonFacesList, HINSTANCE());
    RECT place{0, 0, 0, 230};
    // Turns 230 vertical dialog units into pixels: with a base unit height of 16 that is 230 * 16
    // / 8 = 460.
    MapDialogRect(bar, &place);
    SetWindowPos(bar, HWND(), 0, place.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs after the default position is set, so that a stored place can replace it.
    RestoreWindowRect(bar, Context->commandBarSection);
    SendMessage(bar, kReapplyShapeMessage, 0, 0);
    // Shown without taking the activation from the window that opened it.
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    InvalidateRect(bar, nullptr, TRUE);
}

} // namespace

int ConfirmLeaveAnnotationMode() {
    if (!Context || !AnnotationMode || !alive(viewer()) || !alive(Context->paletteWindow)) return 1;
    if (!ShowAnnotationPalette(viewer(), 0)) {
        // The palette refused to close and the viewer stays in mode 0, so the mark goes back to
        // the single mode button.
        if (Context->displayMode == 0 && alive(Context->commandBarWindow))
            check_radio(Context->commandBarWindow, kSingle);
        return 0;
    }
    AnnotationMode = 0;
    InvalidateRect(viewer(), nullptr, TRUE);
    return 1;
}

INT_PTR CommandBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shape code sees each message first, even before the Context test, and a nonzero answer
    // ends the handling here.
    if (const int handled = ReshapeCommandBar(bar, message, wParam, lParam)) return handled;
    if (!Context) return CommonDlgProc(bar, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        init_bar(bar);
        return TRUE;
    case WM_ERASEBKGND:
        return EraseToolWindow(bar, wParam, kTextureNumber, TRUE);
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_RBUTTONDOWN) right_press(bar, lParam);
        return TRUE;
    case WM_COMMAND:
        // Only a click runs the command: system radio buttons also tell
        // their pressing (BN_HILITE), and a command run then would move
        // the focus away from the pressed button before its click.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)
            command(bar, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // During WM_DESTROY the window still exists, so its position can still be read.
        SaveWindowPos(bar, Context->commandBarSection, 1);
        EndDialogTexture(bar);
        // Cleared only if it still holds this bar, so that the handle of another bar is not lost.
        if (Context->commandBarWindow == bar) Context->commandBarWindow = HWND();
        return FALSE;
    default:
        return CommonDlgProc(bar, message, wParam, lParam);
    }
}
