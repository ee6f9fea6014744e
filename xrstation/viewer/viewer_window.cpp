// The viewer's dialog procedure: its opening over the tool windows, its
// closing back to the mouth window, the settings it keeps, the messages
// it hands on to the panes, the palette and the tools palette.
#include "viewer_window.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "acquisition.h"
#include "acquisition_config.h"
#include "app_palette.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "help_context.h"
#include "loupe_lens.h"
#include "main_commands.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "radio_listing.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "tooth_browser.h"
#include "tooth_history.h"
#include "viewer.h"
#include "viewer_layout.h"
#include "viewer_modes.h"
#include "viewer_side_windows.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"
#include "win/window.h"
#include "window_helpers.h"
#include "workstation_context.h"
#include "xrres_ids.h"

// Raised by OnViewerTimer once it starts on a pending image and lowered on both of its ways out,
// so a WM_TIMER delivered from inside a nested message loop returns at once instead of storing the
// same image twice.
int ViewerTimerBusy = 0;

namespace {

constexpr UINT_PTR kViewerTimer = 1;
constexpr UINT kViewerTimerPeriodMs = 300;
constexpr char kRadios[] = "Radios";
constexpr int kLargeImageSide = 900;
constexpr int kSmallImageSide = 260;
constexpr int kViewerTexture = 40;
constexpr int kViewerHelpFile = 2;
constexpr int kViewerHelpTopic = 98;
constexpr int kCaptureCardOfStills = 4;

// Items of the other windows.
constexpr int kPaletteFitBox = 121;
constexpr int kPaletteBrowserBox = 103;
constexpr int kBrowserListBox = 106;
constexpr int kBarAttachedBox = 510;
constexpr int kBarSingleMode = 107;
constexpr int kBarComparisonMode = 108;
constexpr int kBarBitewingMode = 109;
constexpr int kBarFreeLayout = 115;
constexpr int kMouthFocusItem = 101;
constexpr int kFreeLayoutMode = 7;

// Commands of the viewer.
constexpr int kCommandShowSelection = 1;
constexpr int kCommandEscape = 2;
constexpr int kCaptionFile = 105;
constexpr int kCaptionTooth = 106;
constexpr int kCaptionTooth2 = 286;
constexpr int kFilterCommand = 122;
constexpr int kLargeFilterCommand = 325;

// Handles kept in Context can outlast their windows, so a non-null value alone proves nothing;
// IsWindow has to confirm it before a message or an owner change.
bool alive(HWND window) {
    return window && IsWindow(window);
}

// For a top-level window GWLP_HWNDPARENT sets the owner. Windows keeps owned windows above their
// owner and destroys them with it, so InitViewer gives the tools to the viewer and on_close must
// take them back before the viewer goes.
void set_owner(HWND window, HWND owner) {
    if (alive(window))
        SetWindowLongPtr(window, GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner.value));
}

HWND pane_of(HWND viewer, int id) {
    return GetDlgItem(viewer, id);
}

// The panes that the mode shows.
std::span<const int> mode_panes(int mode) {
    static constexpr int single[] = {pane_ids::kSingle};
    static constexpr int comparison[] = {pane_ids::kCompareFirst, pane_ids::kCompareSecond};
    static constexpr int bitewings[] = {801, 802, 803, 804};
    switch (mode) {
    case 1:
        return comparison;
    case 2:
        return bitewings;
    // Mode 0 and any value without a case of its own, such as the free layout's 7, give the single
    // pane.
    default:
        return single;
    }
}

// A landscape image of a record still turned for the bitewings is turned
// back, with its unfiltered copy.
void turn_back_from_bitewings(HWND pane, HGLOBAL list, int index) {
    // Needs the image already loaded: without pixels, or without the turned mark, nothing is done.
    // A square or portrait image returns before the mark is touched.
    HGLOBAL dib = GetRecordDib(list, index);
    if (!dib || !IsTurnedForBitewing(list, index)) return;
    if (GetDibWidth(dib) <= GetDibHeight(dib)) return;
    // One of the two blocks has to be freed. When the pane takes the turned copy the old block
    // goes; when it refuses, the copy goes and the old block stays in use. A caller holding the
    // old handle must read it again afterwards.
    if (HGLOBAL turned = RotateDibClockwise(dib)) {
        if (SetPaneDib(pane, turned))
            GlobalFree(dib);
        else
            GlobalFree(turned);
    }
    if (HGLOBAL unfiltered = GetRecordUnfilteredDib(list, index)) {
        if (HGLOBAL turned = RotateDibClockwise(unfiltered)) {
            if (SetPaneUnfilteredDib(pane, turned))
                GlobalFree(unfiltered);
            else
                GlobalFree(turned);
        }
    }
    SetTurnedForBitewing(list, index, 0);
}

// A record kept filtered shows its unfiltered pixels and is filtered again
// by the palette, with the filter chosen by its size.
void refilter_on_opening(HWND pane, HGLOBAL list, int index) {
    int contrast, brightness, flags, gamma;
    // The four values are filled only on success, so a record without adjustments ends here,
    // before the flags are tested.
    if (!GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma)) return;
    if (!(flags & radio_info::kFlagFiltered)) return;
    HGLOBAL dib = GetRecordDib(list, index);
    // The unfiltered pixels are copied over the shown ones first, so that the filter does not run
    // on top of its own earlier result.
    if (HGLOBAL unfiltered = GetRecordUnfilteredDib(list, index); unfiltered && dib)
        CopyDibInto(dib, unfiltered);
    // The pixels are unfiltered from here on, so only the filtered bit is taken out; contrast,
    // brightness, gamma and the other flags go back as they were read.
    SetImageAdjustments(list, index, contrast, brightness, flags & ~radio_info::kFlagFiltered,
                        gamma);
    PushPaneAdjustments(pane);
    // The larger side decides: 900 x 700 posts command 122, 901 x 700 posts 325. The command is
    // posted rather than sent, so it runs once the message loop is reached again, after InitViewer
    // has finished.
    const bool large = std::max(GetDibWidth(dib), GetDibHeight(dib)) > kLargeImageSide;
    if (alive(Context->paletteWindow))
        PostMessage(Context->paletteWindow, WM_COMMAND,
                    large ? kLargeFilterCommand : kFilterCommand, 0);
}

void close_other_image_windows() {
    WorkstationContext& c = *Context;
    if (alive(c.allImagesBrowserWindow)) OpenAllImagesBrowser(0, ToolWindowParent);
    if (alive(c.statusWindow)) OpenStatusWindow(0, ToolWindowParent);
    HWND bar = c.commandBarWindow;
    // The bar's checked button tells where the user is coming from. With one of the three viewer
    // modes checked the free layout is closed for good; otherwise it is only hidden, and on_close
    // finds it alive and shows it again.
    const bool viewer_mode = alive(bar) && (IsDlgButtonChecked(bar, kBarSingleMode) ||
                                            IsDlgButtonChecked(bar, kBarComparisonMode) ||
                                            IsDlgButtonChecked(bar, kBarBitewingMode));
    if (viewer_mode)
        OpenFreeLayoutWindow(0, ToolWindowParent);
    else if (alive(c.freeLayoutWindow))
        ShowWindow(c.freeLayoutWindow, SW_HIDE);
}

// Writes the display settings the viewer keeps. Modes 1 and 2 force fit
// mode: the size preference is the single mode's, kept aside meanwhile.
void save_display_settings() {
    const WorkstationContext& c = *Context;
    const bool fit = c.displayMode == 0 ? c.fitToPane != 0 : c.singleModeFit != 0;
    WriteSetting(kRadios, "CmpTailleEquiv", c.comparisonEquivalentSize ? "1" : "0");
    // The stored value is the reverse of the flag: fit is written as "0" and actual size as "1",
    // and InitViewer reverses it again when it reads the setting.
    WriteSetting(kRadios, "Taille", fit ? "0" : "1");
    // The mode is stored as a single digit, hence the cap: mode 2 gives "2", and 12 would give "9"
    // rather than a character beyond the digits.
    const char mode[2] = {static_cast<char>('0' + std::min<int>(c.displayMode, 9)), 0};
    WriteSetting(kRadios, "Mode", mode);
}

// The order matters: the position, the settings and the bar's button all depend on displayMode and
// on the active pane's record, so they are dealt with before viewerWindow is cleared and the
// loupe's objects are released.
void on_destroy(HWND viewer) {
    WorkstationContext& c = *Context;
    EnableMainCommands(1);
    HGLOBAL list;
    int index;
    // `list` and `index` are set only when there is an active record; without one the position is
    // saved as for a non-panoramic image.
    const int panoramic = GetActivePaneRecord(&list, &index) ? IsRecordPanoramic(list, index) : 0;
    SaveViewerPos(viewer, c.displayMode, panoramic ? 1 : 0);
    KillTimer(viewer, kViewerTimer);
    save_display_settings();
    SaveFilterParams();
    OpenToolsPalette(0, ToolWindowParent);
    if (HWND bar = c.commandBarWindow; alive(bar)) {
        const int radio = c.displayMode == 2   ? kBarBitewingMode
                          : c.displayMode == 1 ? kBarComparisonMode
                                               : kBarSingleMode;
        CheckDlgButton(bar, radio, BST_UNCHECKED);
    }
    c.viewerWindow = HWND();
    // The block is packed: its handles are read and written by value.
    EndLoupeDrawing();
    // Each handle is zeroed right after its object is freed, because Context lives on after the
    // viewer and a later viewer would otherwise meet a dead handle.
    if (const HBITMAP loupe = c.loupeBitmap) DeleteObject(loupe);
    c.loupeBitmap = HBITMAP();
    if (const HGLOBAL mask = c.loupeMask) GlobalFree(mask);
    c.loupeMask = HGLOBAL();
    PanoramicComparison = 0;
    // The texture's aspects (a brush and a block) made by the first paint.
    EndDialogTexture(viewer);
}

void on_close(HWND viewer) {
    WorkstationContext& c = *Context;
    ImplantSlicesOn = 0;
    // An annotation text still being typed uses up the close: it is committed and the viewer stays
    // open, so a second close is needed to leave.
    if (IsAnnotationTextOpen()) {
        CommitAnnotationText();
        return;
    }
    FocusWorkWindow();
    SaveCurrentViewerPos();
    if (ToolWindowParent && ToolWindowParent != MainWindows.mouth)
        ShowWindow(ToolWindowParent, SW_HIDE);
    // The tools go back to the mouth window while the viewer still exists; left owned by the
    // viewer, they would be destroyed together with it.
    for (HWND tool : {c.commandBarWindow, c.acquisitionPanelWindow, c.toothBrowserWindow})
        set_owner(tool, MainWindows.mouth);
    ShowToothBrowser(0);
    // The manager is opened only when archive marks are waiting, the command bar exists and there
    // is no free layout to return to.
    if (!alive(c.freeLayoutWindow) && HasArchiveMarks() && alive(c.commandBarWindow))
        OpenRadiographManager(ToolWindowParent, 1);
    EnableMainCommands(1);
    // The focus is placed before the viewer closes, so the choice of the next window is made here:
    // the status window if it is open, else the mouth window, which then also becomes the active
    // dialog for the message loop.
    if (alive(c.statusWindow)) {
        SetFocus(c.statusWindow);
    } else if (MainWindows.mouth) {
        SetFocus(MainWindows.mouth);
        ActiveDialog = MainWindows.mouth;
    }
    OpenViewer(0, ToolWindowParent, 0);
    // Context is tested and read afresh after the close, and the reference `c` is not used past
    // this point.
    if (!Context) return;
    if (HWND layout = Context->freeLayoutWindow; alive(layout)) {
        ShowWindow(layout, SW_SHOW);
        RefreshTileThumbnails();
        // Set only after the viewer has been closed: on_destroy writes displayMode to the settings
        // and picks the bar button to uncheck from it, and with 7 already in place it would store
        // the free layout as the viewer's mode.
        Context->displayMode = kFreeLayoutMode;
        if (alive(Context->commandBarWindow))
            CheckDlgButton(Context->commandBarWindow, kBarFreeLayout, BST_CHECKED);
    }
    (void)viewer;
}

void on_activate(HWND viewer, WPARAM wParam) {
    // Only the low word holds the activation state; the high word tells whether the window is
    // minimized, so the whole wParam must not be compared.
    if (LOWORD(wParam) != WA_INACTIVE) {
        ActiveDialog = viewer;
        if (SensorType <= 3 && CaptureCard == kCaptureCardOfStills) ShowVideoWindow(0);
        PushPaneAdjustments(GetActivePane());
        SetHelpContext(kViewerHelpFile, HELP_CONTEXT, kViewerHelpTopic);
    } else {
        // Cleared only while it still names this viewer, so that another dialog which has already
        // claimed it keeps its claim.
        if (ActiveDialog == viewer) ActiveDialog = HWND();
        SetHelpContext(kViewerHelpFile, HELP_INDEX, 0);
    }
}

BOOL on_erase_background(HWND viewer, HDC dc) {
    for (int id : mode_panes(Context->displayMode)) {
        HWND pane = pane_of(viewer, id);
        if (!pane || !IsWindowVisible(pane)) continue;
        EnableParentNotify(pane);
        RECT r{};
        GetWindowRect(pane, &r);
        // The RECT is passed as two points, top left and bottom right, to go from screen to viewer
        // coordinates. Cutting each visible pane out of the clip region keeps the texture from
        // being painted under the images, which would flicker.
        MapWindowPoints(HWND(), viewer, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    return PaintDialogTexture(viewer, dc, kViewerTexture);
}

// A right press outside the tools that use it opens the tooth picker of
// the acquisition panel.
void on_right_press(HWND viewer, LPARAM lParam) {
    // The press arrives through WM_PARENTNOTIFY, whose lParam is already in the viewer's client
    // coordinates, so it can be looked up among the children without conversion.
    HWND active = GetActivePane();
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND under = ChildWindowFromPoint(viewer, at);
    const bool measuring = active && IsMeasureMode(active);
    const bool zooming = active && IsZoomRectOn(active);
    // The two tests differ in reach: measuring or zooming keeps the picker shut over the whole
    // viewer, while annotation mode does so only over the active pane.
    if ((measuring || zooming || AnnotationMode) && under == active) return;
    if (measuring || zooming) return;
    if (HWND panel = Context->acquisitionPanelWindow; alive(panel))
        PostMessage(panel, WM_COMMAND, kPanelBackdropCommand, 0);
}

void on_command(HWND viewer, int id) {
    HWND palette = Context->paletteWindow;
    switch (id) {
    case kCommandShowSelection:
        RunImageTool(viewer, palette, id);
        break;
    case kCommandEscape:
        // Command 2 is also what the Esc key sends to a dialog. An open annotation text is
        // committed first and takes the key; without one, Esc goes on to the palette just as a
        // click on a caption does.
        if (IsAnnotationTextOpen()) {
            CommitAnnotationText();
            break;
        }
        [[fallthrough]];
    case kCaptionFile:
    case kCaptionTooth:
    case kCaptionTooth2:
        if (alive(palette)) PostMessage(palette, WM_COMMAND, kCommandEscape, 0);
        break;
    default:
        break;
    }
}

} // namespace

void InitViewer(HWND viewer, HGLOBAL list) {
    WorkstationContext& c = *Context;
    ApplyDialogFonts(viewer, SharedFontHandle(kDialogFont));
    EnableMainCommands(0);
    c.viewerWindow = viewer;
    close_other_image_windows();
    // Read into two flags: fitToPane may be changed below for a small image, while singleModeFit
    // keeps the preference as it was stored.
    c.fitToPane = ReadSettingInt(kRadios, "Taille") ? 0 : 1;
    c.singleModeFit = c.fitToPane;
    c.comparisonEquivalentSize = ReadSettingInt(kRadios, "CmpTailleEquiv") ? 1 : 0;
    // The palette has to be open before the record is handled, since the fit box and the posted
    // filter command below need its window.
    OpenToolsPalette(1, viewer);
    c.displayMode = 0;
    HWND pane = pane_of(viewer, pane_ids::kSingle);
    UpdateDisplayLut(pane, 0, 0, 0, 100);

    if (list) SetPaneRecord(pane, list, c.viewerInitIndex);
    HGLOBAL shown;
    int index;
    // `shown` and `index` hold values only when this succeeds, so each later use of them sits
    // behind has_record.
    const bool has_record = GetPaneRecord(pane, &shown, &index) != 0;
    if (has_record) {
        if (!GetRecordDib(shown, index)) LoadRecordDib(shown, index);
        turn_back_from_bitewings(pane, shown, index);
        // Read again, because turning the image back may have replaced the block and freed the
        // earlier one. Both sides must be under 260 to force fit: 259 x 200 does, 260 x 100 does
        // not.
        HGLOBAL dib = GetRecordDib(shown, index);
        if (dib && GetDibWidth(dib) < kSmallImageSide && GetDibHeight(dib) < kSmallImageSide) {
            c.fitToPane = 1;
            if (alive(c.paletteWindow))
                CheckDlgButton(c.paletteWindow, kPaletteFitBox, BST_CHECKED);
        }
        ShowOnSensorDisplay(shown, index);
    }
    SetViewerMode(viewer, 0);
    ShowWindow(viewer, SW_SHOW);
    BringWindowToTop(viewer);
    if (has_record) {
        PushPaneAdjustments(pane);
        refilter_on_opening(pane, shown, index);
    }

    if (!alive(c.toothBrowserWindow)) OpenToothBrowser(1, viewer, 1);
    if (alive(c.commandBarWindow)) CheckDlgButton(c.commandBarWindow, kBarAttachedBox, BST_CHECKED);
    for (HWND tool : {c.commandBarWindow, c.acquisitionPanelWindow, c.toothBrowserWindow})
        set_owner(tool, viewer);
    HWND palette = c.paletteWindow;
    HWND browser = c.toothBrowserWindow;
    // CheckDlgButton changes the box without telling its dialog, so the command a click would have
    // sent is posted as well. The test on the box keeps a list that is already on from being
    // switched again.
    if (alive(palette) && alive(browser) && IsDlgButtonChecked(palette, kPaletteBrowserBox) &&
        !IsDlgButtonChecked(browser, kBrowserListBox)) {
        CheckDlgButton(browser, kBrowserListBox, BST_CHECKED);
        PostMessage(browser, WM_COMMAND, kBrowserListBox, 0);
    }
    // Started last, so that the first tick finds the panes, the mode and the tool windows ready.
    // With no callback given, each tick reaches ViewerProc as WM_TIMER.
    SetTimer(viewer, kViewerTimer, kViewerTimerPeriodMs, nullptr);
}

// The first living window in the list takes the focus, the viewer ahead of the others. Failing
// those it is item 101 of the mouth window, and the main window when either the mouth window or
// that item is missing.
void FocusWorkWindow() {
    if (Context) {
        for (HWND window : {Context->viewerWindow, Context->allImagesBrowserWindow,
                            Context->statusWindow, Context->freeLayoutWindow})
            if (alive(window)) {
                SetFocus(window);
                return;
            }
    }
    if (HWND item = MainWindows.mouth ? GetDlgItem(MainWindows.mouth, kMouthFocusItem) : HWND())
        SetFocus(item);
    else if (MainWindows.main)
        SetFocus(MainWindows.main);
}

INT_PTR ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Context) return CommonDlgProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        // The creator passes the record list's handle as the dialog's init parameter; the index
        // travels separately, in Context->viewerInitIndex.
        InitViewer(dialog, HGLOBAL(static_cast<std::uint32_t>(lParam)));
        return TRUE;
    case WM_TIMER:
        OnViewerTimer(dialog);
        return TRUE;
    case WM_DESTROY:
        on_destroy(dialog);
        return FALSE;
    case WM_CLOSE:
        on_close(dialog);
        return TRUE;
    case WM_SIZE:
        LayoutPanes(dialog, Context->displayMode);
        LayoutPaneCaptions(dialog, Context->displayMode);
        SetViewerScrollRanges(dialog);
        return TRUE;
    case WM_ACTIVATE:
        on_activate(dialog, wParam);
        return FALSE;
    case WM_ERASEBKGND:
        // A dialog procedure's return value only says that the message was handled; the message's
        // own result has to be left in DWLP_MSGRESULT.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT,
                         on_erase_background(dialog, HDC(static_cast<std::uint32_t>(wParam))));
        return TRUE;
    case WM_NCLBUTTONDOWN:
        // The hit codes from HTTOP (12) to HTBOTTOMRIGHT (17) are the edges and corners that
        // change the height. HTLEFT (10) and HTRIGHT (11) fall outside the range and give 0.
        UserSizingHeight = (wParam >= HTTOP && wParam <= HTBOTTOMRIGHT) ? 1 : 0;
        return FALSE;
    case WM_WINDOWPOSCHANGING:
        // Only the single mode without fit leaves the window's size free. The last argument tells
        // what lParam points at: a WINDOWPOS here (1), the dragged RECT in WM_SIZING (0).
        if (Context->fitToPane || Context->displayMode != 0)
            LimitViewerSize(dialog, reinterpret_cast<void*>(lParam), 1);
        RefreshZoomPreview();
        return FALSE;
    case WM_SIZING:
        if (Context->fitToPane || Context->displayMode != 0)
            LimitViewerSize(dialog, reinterpret_cast<void*>(lParam), 0);
        RefreshZoomPreview();
        return TRUE;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, HandlePaletteMessage(dialog, wParam, message));
        return TRUE;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_RBUTTONDOWN) on_right_press(dialog, lParam);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_VIEWER_SLICES:
            ImplantSlicesOn = IsDlgButtonChecked(dialog, IDC_VIEWER_SLICES) ? 1 : 0;
            // The bitewing panes are not in this list, so switching the slices repaints only a
            // visible single or comparison pane.
            for (int id : {pane_ids::kSingle, pane_ids::kCompareFirst, pane_ids::kCompareSecond})
                if (HWND pane = pane_of(dialog, id); pane && IsWindowVisible(pane))
                    InvalidateRect(pane, nullptr, TRUE);
            return TRUE;
        case IDC_VIEWER_REPROCESS:
            ReprocessPanoramic(dialog);
            return TRUE;
        default:
            on_command(dialog, LOWORD(wParam));
            return TRUE;
        }
    default:
        return CommonDlgProc(dialog, message, wParam, lParam);
    }
}
