// The viewer's timer 1: the acquired image waiting in the hand-over is
// taken, turned for the jaw and the pane, stored as a new radiograph and
// shown in the active pane. The steps keep their order; a tick that comes
// while a store's dialog pumps messages does nothing.
#include <algorithm>
#include <cstring>

#include "acquired_image.h"
#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "dibkit/dib_toolkit.h"
#include "new_radiograph.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_info.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "tooth_history.h"
#include "viewer.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_window.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/user.h"
#include "window_helpers.h"
#include "workstation_context.h"

namespace {

constexpr int kLandscapeBox = 121; // the acquisition panel's orientation box
constexpr int kLargeImageSide = 900;
constexpr int kSensorWithFilter = 12;
constexpr int kFilterCommand = 122;
constexpr int kLargeFilterCommand = 325;

bool panel_landscape() {
    HWND panel = Context->acquisitionPanelWindow;
    return panel && IsWindow(panel) && IsDlgButtonChecked(panel, kLandscapeBox);
}

void repaint_now(HWND window) {
    if (!window) return;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void free_acquired() {
    if (Context->acquiredDib) GlobalFree(Context->acquiredDib);
    Context->acquiredDib = HGLOBAL();
}

// A pending portrait image in the bitewing panes, or one whose shape
// differs from the image the pane shows, is turned a quarter
// counter-clockwise before it is stored.
void turn_for_pane(HWND pane) {
    WorkstationContext& c = *Context;
    const int w = c.acquiredWidth;
    const int h = c.acquiredHeight;
    bool turn = c.displayMode == 2 && h > w;
    if (!turn && !c.acquiredExtraOral) {
        HGLOBAL shown = pane ? GetPaneDib(pane) : HGLOBAL();
        if (shown) {
            const LONG sw = GetDibWidth(shown);
            const LONG sh = GetDibHeight(shown);
            turn = (sw > sh && h > w) || (sw < sh && w > h);
        }
    }
    if (!turn || !c.acquiredDib) return;
    if (HGLOBAL turned = RotateDibCounterClockwise(c.acquiredDib)) {
        GlobalFree(c.acquiredDib);
        c.acquiredDib = turned;
        c.acquiredWidth = static_cast<std::int16_t>(h);
        c.acquiredHeight = static_cast<std::int16_t>(w);
    }
}

// Stores the pending image; the new record, or none when the store added
// no record (its file went to the pending folder, or nothing could be
// written). The current record is then left as it was.
bool store_new_record(int kind, HGLOBAL* list, int* index) {
    WorkstationContext& c = *Context;
    const HGLOBAL previous_list = c.currentRecordList;
    const std::int16_t previous_index = c.currentRecordIndex;
    c.currentRecordList = HGLOBAL();
    if (c.acquiredDib) SaveNewRadiograph(kind);
    if (!Context) return false;
    *list = Context->currentRecordList;
    *index = Context->currentRecordIndex;
    if (*list) return true;
    Context->currentRecordList = previous_list;
    Context->currentRecordIndex = previous_index;
    return false;
}

void show_new_record(HWND viewer, HWND pane, HGLOBAL list, int index, int kind, bool large) {
    WorkstationContext& c = *Context;
    if (c.displayMode == 2 && kind == radio_info::kKindPanoramic) {
        free_acquired();
        return;
    }
    SetPaneRecord(pane, list, index);
    if (SetPaneDib(pane, c.acquiredDib))
        c.acquiredDib = HGLOBAL();
    else
        free_acquired();
    if (c.acquiredImported) SetImageAdjustments(list, index, 0, 0, 0, 100);
    if (SensorType == kSensorWithFilter) {
        LoadSensorFilterSetting();
        if (SensorFilterOn)
            RunImageTool(viewer, c.paletteWindow, large ? kLargeFilterCommand : kFilterCommand);
    }
    if (!c.acquiredImported) PersistImageAdjustments(list, index);
    if (CardModeOn) {
        ShowOnSensorDisplay(list, index);
        c.monitorLive = 0;
        DrvSetMonitorSource(0);
    }
    if (c.displayMode == 1) PanoramicComparison = AreBothPanesPanoramic();
}

} // namespace

void OnViewerTimer(HWND viewer) {
    if (!Context || !AcquiredImagePending || ViewerTimerBusy) return;
    WorkstationContext& c = *Context;
    HWND pane = GetActivePane();
    const JawTurns jaw = JawTurnsForSelectedTooth();
    int half_turn = jaw.halfTurn;
    int mirror = jaw.mirror;
    int orientation = panel_landscape() ? kOrientationLandscape : kOrientationPortrait;
    ViewerTimerBusy = 1;
    if (c.acquiredExtraOral) {
        half_turn = mirror = 0;
        orientation = kOrientationAsIs;
    }
    if (c.displayMode == 1) ShiftComparisonImage();
    std::memset(c.lastImageThumbs, 0, sizeof c.lastImageThumbs);
    c.lastImageSlot = 0;
    if (!TakeAcquiredImage(orientation, half_turn, mirror, c.acquiredDib)) {
        ViewerTimerBusy = 0;
        return;
    }
    SaveCurrentViewerPos();
    RestoreViewerPos(viewer, c.displayMode, c.acquiredWidth > c.acquiredHeight ? 1 : 0,
                     c.acquiredExtraOral ? 1 : 0);
    UserSizingHeight = 0;
    NudgeWindowSize(viewer);
    repaint_now(viewer);
    const bool large = std::max<int>(c.acquiredWidth, c.acquiredHeight) > kLargeImageSide;
    turn_for_pane(pane);
    repaint_now(pane);

    const int kind = AcquiredImageKind();
    HGLOBAL list{};
    int index = 0;
    if (!store_new_record(kind, &list, &index)) {
        free_acquired();
    } else if (pane) {
        show_new_record(viewer, pane, list, index, kind, large);
        if (c.displayMode == 2) ActivateNextBitewingPane(pane);
        repaint_now(pane);
    }
    // Whatever no pane took is not kept.
    free_acquired();

    if (ReadSettingInt("Radios", "Bip")) MessageBeep(MB_ICONASTERISK);
    c.acquiredWidth = c.acquiredHeight = 0;
    AcquiredImagePending = 0;
    LastAcquisitionTest = 0;
    NudgeWindowSize(viewer);
    if (AcquisitionSessionOpen) DrvStartRVGAcquiry();
    ViewerTimerBusy = 0;
    c.acquiredImported = 0;
    PushPaneAdjustments(GetActivePane());
}
