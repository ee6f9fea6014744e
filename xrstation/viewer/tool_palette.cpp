/*
 * Turns the palette's controls into changes of the image in the active pane. ToolPaletteProc
 * offers each message to ReshapeToolPalette first, then sends bar messages to ScrollAdjustment and
 * button commands to command(), which keeps closing, the backdrop and the pop-ups here and hands
 * other numbers to RunImageTool. Right presses on buttons arrive through WM_PARENTNOTIFY and come
 * back as posted commands. The adjustments live with the active pane's record, so a scroll step
 * reads them, replaces one and writes them back. While Context is null, messages go to
 * CommonDlgProc instead.
 */
#include "tool_palette.h"

#include <algorithm>

#include "acquisition.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/palette_tables.h"
#include "frame_drawing.h"
#include "image_pane.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "right_presses.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "viewer.h"
#include "viewer_window.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/scroll_bar.h"
#include "win/user.h"
#include "win/window.h"
#include "window_shapes.h"
#include "workstation_context.h"

FilterPopups OpenFilterPopups;

namespace {

constexpr int kBackdropBox = 103;
constexpr int kFitBox = 121;
constexpr int kResetButton = 102;
constexpr int kGammaResetButton = 126;
constexpr int kResetAllButton = 323;
constexpr int kSensorButton = 116;
constexpr int kTextsItem = 112;
constexpr int kPreviewItem = 118;
constexpr int kGammaBar = 120;
constexpr int kContrastBar = 128;
constexpr int kBrightnessBar = 129;
constexpr int kUnsharpButton = 122;
constexpr int kLoupeButton = 324;
constexpr int kLargeFilterButton = 325;
constexpr int kOpenPopupCommand = 8;
constexpr int kButtonFacesList = 801;
constexpr int kResetFace = 3208;
constexpr int kSensorFace = 3125;
constexpr int kTextureNumber = 44;
constexpr char kPlacementSection[] = "XPcmd";
constexpr char kBackdropSection[] = "XBkgnd";

// Handles are kept in globals after their windows may have gone, so a non-null value alone proves
// nothing; IsWindow is asked too.
bool alive(HWND window) {
    return window && IsWindow(window);
}

// For a top-level window GWLP_HWNDPARENT changes the owner, not the parent: the owned window stays
// above its owner and is destroyed with it.
void set_owner(HWND window, HWND owner) {
    if (alive(window))
        SetWindowLongPtr(window, GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner.value));
}

// Ticked, the viewer is owned by the backdrop; cleared, by the mouth window again.
// ToolWindowParent may be the mouth window itself, which does not count as a backdrop, so one is
// then created.
void backdrop_box(HWND palette) {
    HWND viewer = Context->viewerWindow;
    HWND mouth = MainWindows.mouth;
    if (IsDlgButtonChecked(palette, kBackdropBox)) {
        HWND backdrop = ToolWindowParent;
        if (!alive(backdrop) || backdrop == mouth) backdrop = CreateBackdrop(1);
        set_owner(viewer, backdrop);
        if (alive(backdrop) && backdrop != mouth) ShowWindow(backdrop, SW_SHOW);
    } else if (ToolWindowParent != mouth) {
        // The viewer changes owner before CreateBackdrop(0): Windows destroys owned windows
        // together with their owner, so a viewer still owned by the backdrop could go down with
        // it.
        set_owner(viewer, mouth);
        CreateBackdrop(0);
    }
}

// The button under a right press decides which pop-up or question follows.
void right_press(HWND palette, LPARAM lParam) {
    // WM_PARENTNOTIFY gives the press in the palette's client coordinates, which is what
    // ChildWindowFromPoint expects.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND child = ChildWindowFromPoint(palette, p);
    if (!child) return;
    switch (GetDlgCtrlID(child)) {
    case kUnsharpButton:
        // Posted, so the pop-up opens after the notification has returned. The last argument (0, 1
        // or 2) is the index into open_popup's table.
        PostMessage(palette, WM_COMMAND, kOpenPopupCommand, 0);
        break;
    case kLoupeButton:
        PostMessage(palette, WM_COMMAND, kOpenPopupCommand, 1);
        break;
    case kLargeFilterButton:
        PostMessage(palette, WM_COMMAND, kOpenPopupCommand, 2);
        break;
    case kGammaResetButton:
        PostMessage(palette, WM_COMMAND, kGammaResetButton, 0);
        break;
    default:
        break;
    }
}

// The longer side of the active pane's image in pixels; 0 when there is no record or its size
// can't be read, which open_popup treats as too small.
int active_image_side() {
    HGLOBAL list;
    int index;
    if (!GetActivePaneRecord(&list, &index)) return 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!GetDibSize(GetRecordDib(list, index), &width, &height, &bits)) return 0;
    return static_cast<int>(std::max(width, height));
}

void open_popup(HWND palette, LPARAM which) {
    struct Kind {
        HWND FilterPopups::*slot;
        int tmpl;
        DLGPROC proc;
    };
    // The order must match the numbers right_press posts: 0 unsharp mask, 1 loupe, 2 large-image
    // filter.
    static constexpr Kind kinds[3] = {{&FilterPopups::unsharp, 775, UnsharpPopupProc},
                                      {&FilterPopups::loupe, 778, LoupePopupProc},
                                      {&FilterPopups::largeFilter, 779, LargeFilterPopupProc}};
    if (which < 0 || which > 2) return;
    const Kind& kind = kinds[which];
    // One pop-up of each kind at a time. A handle left from a destroyed pop-up fails alive() and
    // is replaced.
    if (alive(OpenFilterPopups.*kind.slot)) return;
    // The large-image filter needs a longer side above 900 pixels: 900 x 700 opens nothing, 901 x
    // 700 does.
    if (which == 2 && active_image_side() <= 900) return;
    BringWindowToTop(palette);
    OpenFilterPopups.*kind.slot =
        ResCreateDialog(Modules.language, MAKEINTRESOURCE(kind.tmpl), palette, kind.proc);
}

void close_command(HWND palette) {
    // A refusal to leave annotation mode cancels the close. Otherwise the viewer gets the WM_CLOSE
    // when it exists, and the palette only when it doesn't.
    if (!LeaveAnnotationMode()) return;
    HWND viewer = Context->viewerWindow;
    PostMessage(alive(viewer) ? viewer : palette, WM_CLOSE, 0, 0);
}

void command(HWND palette, int id, LPARAM lParam) {
    switch (id) {
    // 2 is IDCANCEL, which the dialog manager also sends for Escape.
    case 2:
        close_command(palette);
        break;
    case kOpenPopupCommand:
        open_popup(palette, lParam);
        break;
    case kBackdropBox:
        backdrop_box(palette);
        break;
    default:
        RunImageTool(Context->viewerWindow, palette, id);
        break;
    }
}

} // namespace

void InitToolPalette(HWND palette) {
    ApplyDialogFonts(palette, SharedFontHandle(kDialogFont));
    RestoreWindowRect(palette, kPlacementSection);
    // Each range is set before its position, because Windows holds a scroll bar's position within
    // its current range.
    SetScrollRange(GetDlgItem(palette, kGammaBar), SB_CTL, 1, 193, FALSE);
    SetScrollPos(GetDlgItem(palette, kGammaBar), SB_CTL, 100, FALSE);
    for (int id : {kContrastBar, kBrightnessBar}) {
        SetScrollRange(GetDlgItem(palette, id), SB_CTL, -100, 100, FALSE);
        SetScrollPos(GetDlgItem(palette, id), SB_CTL, 0, FALSE);
    }
    CheckDlgButton(palette, kFitBox, Context->fitToPane ? BST_CHECKED : BST_UNCHECKED);
    const int aspect = GetCurrentAspectZenla();
    if (aspect < 0 || aspect > 1) {
        LoadButtonBitmaps(palette, kButtonFacesList, HINSTANCE());
        for (int id : {kResetButton, kGammaResetButton, kResetAllButton})
            SetItemBitmap(palette, id, 0, kResetFace, Modules.bitmaps);
        if (CardModeOn) SetItemBitmap(palette, kSensorButton, 0, kSensorFace, Modules.bitmaps);
    }
    SetDlgItemText(palette, kTextsItem, ButtonLabel(palette, kResetButton).c_str());
    const int mode = Context->displayMode;
    // Mode 2 checks 109, mode 1 checks 108 and any other value falls back to 107.
    CheckRadioButton(palette, 107, 109, mode == 2 ? 109 : mode == 1 ? 108 : 107);
    // The setting is stored inverted: 0 means the box is ticked, as WM_DESTROY writes it.
    // CheckDlgButton sends no click, so the command is posted by hand to make backdrop_box run
    // once initialisation is over.
    if (ReadSettingInt(kBackdropSection, kBackdropSection) == 0) {
        CheckDlgButton(palette, kBackdropBox, BST_CHECKED);
        PostMessage(palette, WM_COMMAND, kBackdropBox, 0);
    }
    AnnotationMode = 0;
}

// Moves the bar, then writes the new value to the active record and refreshes the display table,
// the value texts and the images. While the bar is moving the change is shown and set on the
// record; PersistImageAdjustments and the sensor display wait for SB_ENDSCROLL.
int ScrollAdjustment(HWND palette, WPARAM code, HWND bar) {
    if (!Context) return 0;
    HWND pane = GetActivePane();
    // Activation comes before GetScrollPos, so a step counts from the position the bar has after
    // the pane's adjustments were pushed.
    if (pane && !GetPaneProp(pane, pane_props::kActive)) {
        ActivatePane(pane);
        PushPaneAdjustments(pane);
    }
    const int id = GetDlgCtrlID(bar);
    int low = 0, high = 0;
    if (id == kContrastBar || id == kBrightnessBar) {
        low = -100;
        high = 100;
    } else if (id == kGammaBar) {
        low = 1;
        high = 193;
    } else {
        return 0;
    }
    const int current = GetScrollPos(bar, SB_CTL);
    // The thumb position travels as 16 bits and must be read as signed: -30 arrives as 65506 and
    // the cast restores it.
    const int request = static_cast<short>(HIWORD(code));
    int position = current;
    switch (LOWORD(code)) {
    case SB_LINEUP: position = current - 1; break;
    case SB_LINEDOWN: position = current + 1; break;
    case SB_PAGEUP: position = current - 10; break;
    case SB_PAGEDOWN: position = current + 10; break;
    case SB_TOP: position = low; break;
    case SB_BOTTOM: position = high; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = request; break;
    // SB_ENDSCROLL lands here and keeps the current position, so the final pass writes the same
    // value again and then persists it.
    default: break;
    }
    // Steps may overshoot: a page down from 95 asks for 105 and ends at 100.
    position = std::clamp(position, low, high);
    SetScrollPos(bar, SB_CTL, position, TRUE);

    const bool ended = LOWORD(code) == SB_ENDSCROLL;
    HGLOBAL list;
    int index;
    // Without a record the bar has still moved, so the answer is 1, the same as for a full
    // adjustment.
    if (!GetActivePaneRecord(&list, &index)) return 1;
    int contrast = 0, brightness = 0, flags = 0, gamma = 100;
    GetImageAdjustments(list, index, &contrast, &brightness, &flags, &gamma);
    // Contrast and brightness run against the bar: position -30 is stored as 30.
    if (id == kContrastBar) contrast = -position;
    if (id == kBrightnessBar) brightness = -position;
    if (id == kGammaBar) gamma = GammaFromStep(position);
    SetImageAdjustments(list, index, contrast, brightness, flags, gamma);
    if (id == kGammaBar)
        ShowGammaValue(palette, gamma);
    else
        ShowContrastBrightness(palette, contrast, brightness);
    if (ended) PersistImageAdjustments(list, index);
    UpdateDisplayLut(pane, flags, contrast, brightness, gamma);
    if (ended) ShowOnSensorDisplay(list, index);
    // The animated band carries contrast and brightness on an 8-bit screen;
    // gamma is the drawing's own, so a gamma change always repaints.
    if (GetScreenBitsPerPixel() != 8 || id == kGammaBar) {
        if (pane) InvalidateRect(pane, nullptr, FALSE);
        if (HWND preview = GetDlgItem(palette, kPreviewItem)) InvalidateRect(preview, nullptr, FALSE);
    }
    RefreshZoomPreview();
    return 1;
}

INT_PTR ToolPaletteProc(HWND palette, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const int handled = ReshapeToolPalette(palette, message, wParam, lParam)) return handled;
    if (!Context) return CommonDlgProc(palette, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        LetRightPressesReach(palette,
                             {kUnsharpButton, kLoupeButton, kLargeFilterButton, kGammaResetButton});
        InitToolPalette(palette);
        // InitToolPalette may have restored another window size, so the shape is applied again
        // before the palette is shown.
        SendMessage(palette, kReapplyShapeMessage, 0, 0);
        ShowWindow(palette, SW_SHOW);
        UpdateWindow(palette);
        return TRUE;
    case WM_CTLCOLORDLG:
        SetBkColor(HDC(static_cast<std::uint32_t>(wParam)), SharedGdi.colours[kButtonFace]);
        // For the WM_CTLCOLOR messages a dialog procedure returns the brush directly, not through
        // DWLP_MSGRESULT.
        return static_cast<INT_PTR>(SharedGdi.brushes[kButtonFace].value);
    case WM_CTLCOLORSCROLLBAR:
        // The bar's request for colours serves as the moment to draw its frame; returning 0 leaves
        // the brush to the default handling.
        DrawSunkenFrameAround(HWND(static_cast<std::uint32_t>(lParam)));
        return 0;
    case WM_ERASEBKGND:
        return PaintDialogTexture(palette, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollAdjustment(palette, wParam, HWND(static_cast<std::uint32_t>(lParam)));
        return TRUE;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_RBUTTONDOWN) right_press(palette, lParam);
        return TRUE;
    case WM_COMMAND:
        command(palette, LOWORD(wParam), lParam);
        return TRUE;
    case WM_DESTROY:
        WriteSetting(kBackdropSection, kBackdropSection,
                     IsDlgButtonChecked(palette, kBackdropBox) ? "0" : "1");
        SaveWindowPos(palette, kPlacementSection, 1);
        EndDialogTexture(palette);
        // Cleared only if it still names this window, so that a palette registered since then
        // keeps its entry.
        if (Context->paletteWindow == palette) Context->paletteWindow = HWND();
        return FALSE;
    default:
        return CommonDlgProc(palette, message, wParam, lParam);
    }
}
