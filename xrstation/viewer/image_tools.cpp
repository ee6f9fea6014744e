// RunImageTool: every image tool command on the record of the viewer's
// active pane. Commands read the Ctrl key and the right button as they run.
#include "image_tools.h"

#include <string>

#include "dibkit/dib_toolkit.h"
#include "message_boxes.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "radio_info.h"
#include "resource_dialogs.h"
#include "tooth_history.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_side_windows.h"
#include "viewer_window.h"
#include "win/input.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/user.h"
#include "window_helpers.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

using namespace radio_info;

// The two palette boxes have the same numbers as the commands 121 and 320 that RunImageTool
// handles for them.
constexpr int kPaletteFitBox = 121;
constexpr int kPaletteAnnotationsBox = 320;
constexpr int kBarSingleMode = 107;
constexpr int kSaveDefaultsQuestion = IDS_SAVE_DEFAULT_ADJUSTMENTS;
// The flags that command 102 clears. Turns, mirror and filter are left out because they describe
// the pixels themselves.
constexpr int kDisplayFlags =
    kFlagFalseColour | kFlagNegative | kFlagContrastBoost | kFlagEqualised;
// These flags record what was done to the stored pixels. Dropping one without undoing the change
// would make the flags disagree with the image.
constexpr int kKeptOnReset = kFlagHalfTurn | kFlagFiltered | kFlagMirror | kFlagQuarterTurn;

bool key_down(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The exclusive or makes a second press of the same command undo the first. Without a loaded image
// the flags stay as they are.
void toggle_flag(ToolTarget& t, int flag) {
    if (!t.dib) return;
    t.flags ^= flag;
    CommitAdjustments(t);
}

// Leaving measure mode discards the pane's measurements. With Ctrl held the density window opens
// and the mode itself is not changed, though the measurements of a measuring pane are still freed
// first.
void measure(ToolTarget& t) {
    const bool measuring = IsMeasureMode(t.pane) != 0;
    if (measuring) FreeMeasurements(t.pane);
    if (key_down(VK_CONTROL))
        OpenBoneDensityWindow(t.viewer);
    else
        SetMeasureMode(t.pane, measuring ? 0 : 1);
    InvalidatePane(t.pane);
    LoupeOff(t.pane);
}

// Takes over the state of the palette's box instead of toggling; without a palette it counts as
// unchecked. In mode 0 it sets fitToPane, in mode 1 the opposite value goes to
// comparisonEquivalentSize, and other modes ignore it.
void fit_box(ToolTarget& t) {
    WorkstationContext& c = *Context;
    const int checked = t.palette && IsDlgButtonChecked(t.palette, kPaletteFitBox) ? 1 : 0;
    if (c.displayMode == 0) {
        c.fitToPane = checked;
        StopZoomRect(t.pane);
        FitViewerToImage(t.viewer, 0, 0);
        SetViewerScrollRanges(t.viewer);
        // Moves and sizes nothing: SWP_FRAMECHANGED makes Windows work out the frame again after
        // the scroll ranges have changed.
        SetWindowPos(t.viewer, HWND(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    } else if (c.displayMode == 1) {
        c.comparisonEquivalentSize = checked ? 0 : 1;
        UserSizingHeight = 0;
        NudgeWindowSize(t.viewer);
    }
}

// With the right button held: the adjustments become the defaults of new
// images, once the user agreed. Without: gamma back to neutral.
void gamma_reset_or_defaults(ToolTarget& t) {
    if (key_down(VK_RBUTTON)) {
        std::string question = LanguageString(kSaveDefaultsQuestion, 255);
        if (question.empty())
            question = "Do you want to save the adjustment parameters for future acquisitions ?";
        if (MessageBox(t.viewer, question.c_str(), MessageCaption, MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
            SaveDefaultAdjustments(t.list, t.index);
        return;
    }
    // Only gamma goes back to neutral; contrast, brightness and the flags keep their values.
    t.gamma = 100;
    CommitAdjustments(t);
}

// The zoom window, the loupe and the zoom rectangle exclude each other, so the first two are
// closed before the rectangle is toggled.
void zoom_rect(ToolTarget& t) {
    ToggleZoomWindow(t.viewer, 0);
    LoupeOff(t.pane);
    if (IsZoomRectOn(t.pane))
        StopZoomRect(t.pane);
    else
        StartZoomRect(t.pane);
    ShowOnSensorDisplay(t.list, t.index);
}

void zoom_window(ToolTarget& t) {
    if (IsZoomRectOn(t.pane)) StopZoomRect(t.pane);
    const HWND zoom = Context->zoomWindow;
    // The stored handle may outlive its window, so IsWindow decides whether the command opens or
    // closes it.
    const bool open = zoom && IsWindow(zoom);
    ToggleZoomWindow(t.viewer, open ? 0 : 1);
    LoupeOff(t.pane);
}

void properties(ToolTarget& t) {
    // The lock must be paired with the unlock below, so no return may come between them.
    LockToolWindows(1);
    ShowRadiographProperties(t.viewer);
    LockToolWindows(0);
}

void annotations_shown(ToolTarget& t) {
    const bool checked = t.palette && IsDlgButtonChecked(t.palette, kPaletteAnnotationsBox);
    // Hiding the drawings while annotating needs the palette closed first. If that is refused, the
    // box is checked again and annotation mode goes on, so box and mode still agree.
    if (!checked && AnnotationMode) {
        if (!ShowAnnotationPalette(t.viewer, 0)) {
            CheckDlgButton(t.palette, kPaletteAnnotationsBox, BST_CHECKED);
            return;
        }
        AnnotationMode = 0;
    }
    // The panes draw the drawings: they are repainted with the viewer.
    RedrawWindow(t.viewer, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Toggles annotation mode. Entering it also checks the palette's box, as the drawings have to be
// visible to be edited.
void annotation_mode(ToolTarget& t) {
    const bool entering = !AnnotationMode;
    if (t.palette && !IsDlgButtonChecked(t.palette, kPaletteAnnotationsBox))
        CheckDlgButton(t.palette, kPaletteAnnotationsBox, BST_CHECKED);
    // Annotation works in mode 0 only, so another layout is left first and the command bar's
    // button is set to match.
    if (entering && Context->displayMode != 0) {
        SetViewerMode(t.viewer, 0);
        if (HWND bar = Context->commandBarWindow; bar && IsWindow(bar))
            CheckDlgButton(bar, kBarSingleMode, BST_CHECKED);
        // The active pane may be a different one after the change of layout, so it is fetched
        // again before the loupe is switched off on it.
        t.pane = GetActivePane();
    }
    if (entering) {
        LoupeOff(t.pane);
    }
    // The mode changes only when the palette call succeeds; after a failure AnnotationMode keeps
    // its old value.
    if (ShowAnnotationPalette(t.viewer, entering ? 1 : 0)) AnnotationMode = entering ? 1 : 0;
    InvalidateRect(t.viewer, nullptr, TRUE);
}

// Undoes the filter by copying the unfiltered pixels back in place, then clears the adjustments.
// Without an unfiltered copy the filtered flag stays set, since the pixels are still filtered.
void reset_all(ToolTarget& t) {
    if ((t.flags & kFlagFiltered) && t.unfiltered && t.dib) {
        CopyDibInto(t.dib, t.unfiltered);
        t.flags &= ~kFlagFiltered;
    }
    t.flags &= kKeptOnReset;
    t.contrast = t.brightness = 0;
    t.gamma = 100;
    CommitAdjustments(t);
}

// Switching the loupe on first ends the zoom window, the zoom rectangle and measuring, and the
// measurements are lost. Switching it off restores none of them.
void loupe(ToolTarget& t) {
    if (IsLoupeOn()) {
        SetLoupeOn(0);
    } else {
        ToggleZoomWindow(t.viewer, 0);
        StopZoomRect(t.pane);
        FreeMeasurements(t.pane);
        SetMeasureMode(t.pane, 0);
        SetLoupeOn(1);
    }
    InvalidatePane(t.pane);
}

// Fills the target from the active pane and its record. The pane is set even when false is
// returned for a missing record, which command 324 relies on. A true result does not promise an
// image: the commands test t.dib themselves.
bool load_target(ToolTarget& t) {
    t.pane = GetActivePane();
    if (!t.pane || !GetPaneRecord(t.pane, &t.list, &t.index)) return false;
    t.thumbnail = GetRecordThumbnail(t.list, t.index);
    t.dib = GetRecordDib(t.list, t.index);
    t.unfiltered = GetRecordUnfilteredDib(t.list, t.index);
    GetImageAdjustments(t.list, t.index, &t.contrast, &t.brightness, &t.flags, &t.gamma);
    // A gamma of 0 or less is no usable value and is read as neutral.
    if (t.gamma <= 0) t.gamma = 100;
    return true;
}

} // namespace

void CommitAdjustments(const ToolTarget& t) {
    // The record is written first because the later calls receive only the pane or the list and
    // index, not the new values.
    SetImageAdjustments(t.list, t.index, t.contrast, t.brightness, t.flags, t.gamma);
    PushPaneAdjustments(t.pane);
    InvalidatePane(t.pane);
    ShowOnSensorDisplay(t.list, t.index);
    PersistImageAdjustments(t.list, t.index);
}

// Loads the active pane's state into a ToolTarget and hands it to one command. Changes a command
// makes in the target last only if it stores them, mostly through CommitAdjustments.
void RunImageTool(HWND viewer, HWND palette, int command) {
    if (!Context) return;
    ToolTarget t;
    t.viewer = viewer;
    t.palette = palette;
    const bool has_record = load_target(t);
    // Command 1 can run without a record, and 324 needs only a pane, which it checks itself.
    if (!has_record && command != 1 && command != 324) return;
    // Closed before every command that gets this far, so measuring with Ctrl opens the window
    // anew.
    CloseBoneDensityWindow();
    switch (command) {
    case 1:
        RunShowBrowserSelection(t);
        break;
    case 102:
        t.contrast = t.brightness = 0;
        t.flags &= ~kDisplayFlags;
        CommitAdjustments(t);
        break;
    case 110:
        RunQuarterTurn(t);
        break;
    case 111:
        toggle_flag(t, kFlagContrastBoost);
        break;
    case 303:
        toggle_flag(t, kFlagNegative);
        break;
    case 306:
        toggle_flag(t, kFlagFalseColour);
        break;
    case 311:
        toggle_flag(t, kFlagEqualised);
        break;
    case 115:
        measure(t);
        break;
    case 121:
        fit_box(t);
        break;
    case 122:
    case 123:
    case 309:
    case 325:
        RunFilterCommand(t, command);
        break;
    case 126:
        gamma_reset_or_defaults(t);
        break;
    case 127:
        RunMirrorOrHalfTurn(t, false);
        break;
    case 302:
        RunMirrorOrHalfTurn(t, true);
        break;
    case 301:
        zoom_rect(t);
        break;
    case 307:
        ShowReliefView(viewer);
        // Leaves directly, so the zoom preview is not refreshed after this command.
        return;
    case 310:
        zoom_window(t);
        break;
    case 315:
        properties(t);
        break;
    case 320:
        annotations_shown(t);
        break;
    case 322:
        annotation_mode(t);
        break;
    case 323:
        reset_all(t);
        break;
    case 324:
        if (t.pane) loupe(t);
        break;
    default:
        break;
    }
    RefreshZoomPreview();
}
