/*
 * Creates and drives the floating dialog from which images are grabbed, scanned or imported.
 * ShowAcquisitionPanel keeps at most one such window in Context->acquisitionPanelWindow, and
 * AcquisitionPanelProc sets it up and passes its commands to the handler of the pressed item. The
 * handlers that fetch an image disable the panel while they work and look whether it still exists
 * before enabling it again. Images are announced through AcquiredImagePending and the acquired
 * fields of Context, which prepare_viewer reads to place the viewer. The handlers use Context
 * without testing it, because command returns early when it is null.
 */
#include "acquisition_panel.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "acquired_image.h"
#include "acquisition_config.h"
#include "acquisition_sources.h"
#include "call_log.h"
#include "control_library_calls.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "dibkit/dib_toolkit.h"
#include "language_code.h"
#include "message_boxes.h"
#include "mouth_chart.h"
#include "program_library.h"
#include "pane_props.h"
#include "program_state.h"
#include "radio_records.h"
#include "resource_dialogs.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "viewer.h"
#include "win/edit.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr char kOrientationSection[] = "XAcquisition";
constexpr char kOrientationKey[] = "Orientation";
constexpr char kDefaultCaption[] = "ACQ";
constexpr int kTextureNumber = 48;
constexpr int kToothFieldLength = 2;
constexpr LONG kStyleBitOfToggle = 0x2; // BS_CHECKBOX within the auto check box style
constexpr int kPaneOfSingleMode = 200;
constexpr int kScannerType = 16;
constexpr int kPanoTypeScanner = 6;
constexpr int kNoPanoType = 0;

// Picture library ids of the buttons' faces.
constexpr int kGrabBitmap = 3122;
constexpr int kScannerBitmap = 1926;
constexpr int kScannerPushedBitmap = 1927;
constexpr int kToothPickerSkinBitmap = 3137;
constexpr int kTwainSkinBitmap = 3340;

// The TWAIN source dialog of the outside TWAIN library.
constexpr char kTwainLibrary[] = "ztwain32.dll";
constexpr int kTwainSourceOrdinal = 100;
using TwainSourceProc = int(WINAPI*)(HWND, HWND, LPCSTR, int);

// A stored handle can outlive its window, so a non-null value alone is not enough.
bool alive(HWND window) {
    return window && IsWindow(window);
}

// Levels 0 and 1 count as unskinned; a negative level counts as skinned, just like 2 and above.
bool skinned() {
    const int level = ControlLibrarySkinLevel();
    return level < 0 || level > 1;
}

// The item is destroyed, not hidden, so that GetDlgItem finds nothing later: stack_column and
// right_button rely on that to skip absent buttons.
void remove_item(HWND dialog, int item) {
    if (HWND w = GetDlgItem(dialog, item)) DestroyWindow(w);
}

// A pushed picture of 0 leaves slot 2 as it is.
void give_bitmaps(HWND dialog, int item, int normal, int pushed) {
    SetItemBitmap(dialog, item, 0, normal, Modules.bitmaps);
    if (pushed) SetItemBitmap(dialog, item, 2, pushed, Modules.bitmaps);
}

// The buttons of the column, top down, in the order of the mode; missing
// ones are skipped when the column is stacked.
std::vector<int> column_order(bool grab_kept) {
    // Tested first, so parallel mode decides the order even if card mode is on as well.
    if (ParallelModeOn)
        return {IDC_ACQ_PANORAMIC, IDC_ACQ_GRAB, IDC_ACQ_CARD_OPTION, IDC_ACQ_IMPORT,
                IDC_ACQ_TWAIN};
    if (CardModeOn)
        return {IDC_ACQ_GRAB,        IDC_ACQ_PANORAMIC, IDC_ACQ_MONITOR,
                IDC_ACQ_CARD_OPTION, IDC_ACQ_IMPORT,    IDC_ACQ_TWAIN};
    if (grab_kept) return {IDC_ACQ_GRAB, IDC_ACQ_PANORAMIC, IDC_ACQ_TWAIN, IDC_ACQ_IMPORT};
    return {IDC_ACQ_TWAIN, IDC_ACQ_PANORAMIC, IDC_ACQ_IMPORT};
}

// The items under the column keep their places relative to its end.
constexpr std::array<int, 3> kBelowColumn{IDC_ACQ_LANDSCAPE, IDC_ACQ_TOOTH, IDC_ACQ_TOOTH_PICKER};

// The column's buttons stacked without gaps from the template's first row,
// the items under it moved up by what the column lost, the panel shortened
// by as much.
void stack_column(HWND dialog, const RECT& column, bool grab_kept) {
    // y is the top of the next button. With a column from 10 to 190 and three remaining buttons 30
    // high, y ends at 100 and 90 pixels are lost.
    int y = column.top;
    for (int item : column_order(grab_kept)) {
        RECT r;
        if (!GetDlgItem(dialog, item)) continue;
        GetItemRectInParent(dialog, item, &r);
        MoveItem(dialog, item, HWND(), r.left, y, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
        y += r.bottom - r.top;
    }
    const int lost = column.bottom - y;
    // Nothing to close up when every row is still filled; a negative loss would push the lower
    // items down and lengthen the panel.
    if (lost <= 0) return;
    for (int item : kBelowColumn) {
        RECT r;
        if (!GetDlgItem(dialog, item)) continue;
        GetItemRectInParent(dialog, item, &r);
        MoveItem(dialog, item, HWND(), r.left, r.top - lost, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT w;
    // The outer height is reduced by the lost pixels, so the frame and caption keep their size and
    // only the client area shrinks.
    GetWindowRect(dialog, &w);
    SetWindowPos(dialog, HWND(), 0, 0, w.right - w.left, w.bottom - w.top - lost,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The extent of the template's column (every source button).
RECT template_column(HWND dialog) {
    // Only top and bottom are filled in; left and right stay 0, since each button keeps its own
    // left edge when stacked.
    RECT column{0, 0, 0, 0};
    bool first = true;
    for (int item : {IDC_ACQ_GRAB, IDC_ACQ_PANORAMIC, IDC_ACQ_MONITOR, IDC_ACQ_CARD_OPTION,
                     IDC_ACQ_IMPORT, IDC_ACQ_TWAIN}) {
        RECT r;
        if (!GetDlgItem(dialog, item)) continue;
        GetItemRectInParent(dialog, item, &r);
        // The first button found replaces the initial zeros; otherwise top would stay 0 for a
        // column that starts lower.
        if (first || r.top < column.top) column.top = r.top;
        if (first || r.bottom > column.bottom) column.bottom = r.bottom;
        first = false;
    }
    return column;
}

// Top right of the screen's work area, before the saved placement.
void place(HWND dialog) {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT w;
    GetWindowRect(dialog, &w);
    SetWindowPos(dialog, HWND(), work.right - (w.right - w.left), work.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The order matters here: the column is measured with all its buttons, then the unused ones are
// destroyed, and the rest are stacked last. The first placement comes before the restored one, so
// a saved position wins.
void init_panel(HWND dialog) {
    const bool grab_kept = PanelKeepsGrabButton();
    // Taken before any removal, as stack_column needs the template's full height to know how much
    // was lost.
    const RECT column = template_column(dialog);

    std::string caption = LanguageString(IDS_ACQUISITION_PANEL_CAPTION, 63);
    SetWindowText(dialog, caption.empty() ? kDefaultCaption : caption.c_str());
    if (ParallelModeOn) {
        // The toggle becomes a push button: BS_AUTOCHECKBOX is 3, and clearing bit 2 leaves 1,
        // BS_DEFPUSHBUTTON. In this mode card_option sends an image and has no checked state to
        // read.
        if (HWND option = GetDlgItem(dialog, IDC_ACQ_CARD_OPTION))
            SetWindowLong(option, GWL_STYLE, GetWindowLong(option, GWL_STYLE) & ~kStyleBitOfToggle);
    }
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    if (skinned()) LoadButtonBitmaps(dialog, IDL_ACQUISITION_BUTTON_BITMAPS, HINSTANCE());
    // Sent after ApplyDialogFonts, so that the bold font is the one the tooth field ends up with.
    SendDlgItemMessage(dialog, IDC_ACQ_TOOTH, WM_SETFONT, SharedFontHandle(kBoldFont).value, FALSE);
    LimitItemText(dialog, IDC_ACQ_TOOTH, kToothFieldLength);
    // This corner position remains in force when there is no Context to name a settings section.
    place(dialog);
    if (Context) RestoreWindowPos(dialog, Context->acquisitionPanelSection);

    if (CardModeOn || ParallelModeOn) {
        const int option = SensorType == 1 ? 3129 : SensorType == 2 ? 3127 : 3132;
        SetItemBitmap(dialog, IDC_ACQ_CARD_OPTION, 0, option, Modules.bitmaps);
        if (ParallelModeOn) remove_item(dialog, IDC_ACQ_MONITOR);
        // The second picture slot belongs to the card mode toggle; parallel mode has cleared the
        // toggle style above.
        if (CardModeOn)
            SetItemBitmap(dialog, IDC_ACQ_CARD_OPTION, 1, SensorType == 1 ? 3130 : 3128,
                          Modules.bitmaps);
    } else {
        remove_item(dialog, IDC_ACQ_CARD_OPTION);
        remove_item(dialog, IDC_ACQ_MONITOR);
    }
    if (!grab_kept) remove_item(dialog, IDC_ACQ_GRAB);
    if (SensorType == kScannerType)
        give_bitmaps(dialog, IDC_ACQ_GRAB, kScannerBitmap, kScannerPushedBitmap);
    if (PanoType == kNoPanoType)
        remove_item(dialog, IDC_ACQ_PANORAMIC);
    else if (PanoType == kPanoTypeScanner)
        give_bitmaps(dialog, IDC_ACQ_PANORAMIC, kScannerBitmap, kScannerPushedBitmap);

    // Only a stored 1 means landscape; any other value leaves the box unchecked, which
    // panel_orientation reads as portrait.
    CheckDlgButton(dialog, IDC_ACQ_LANDSCAPE,
                   ReadSettingInt(kOrientationSection, kOrientationKey) == 1 ? BST_CHECKED
                                                                             : BST_UNCHECKED);
    if (SensorType != kScannerType)
        SetItemBitmap(dialog, IDC_ACQ_GRAB, 0, kGrabBitmap, Modules.bitmaps);
    if (skinned()) {
        SetItemBitmap(dialog, IDC_ACQ_TOOTH_PICKER, 0, kToothPickerSkinBitmap, Modules.bitmaps);
        SetItemBitmap(dialog, IDC_ACQ_TWAIN, 0, kTwainSkinBitmap, Modules.bitmaps);
    }
    // Must follow every remove_item call, because a button that still exists takes up a row.
    stack_column(dialog, column, grab_kept);
    // Right clicks over the buttons reach the panel.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EnableParentNotify(child);
}

int panel_orientation(HWND dialog) {
    return IsDlgButtonChecked(dialog, IDC_ACQ_LANDSCAPE) ? kOrientationLandscape
                                                         : kOrientationPortrait;
}

// A square image counts as portrait, since the width must be strictly greater.
bool acquired_landscape() {
    return Context->acquiredWidth > Context->acquiredHeight;
}

// The viewer opened under the tool-window parent when no image window is
// open; an open viewer gets the placement of the image to come.
void prepare_viewer(int extra_oral) {
    // A viewer opened here is not placed again: the function returns before RestoreViewerPos,
    // which is only for a window that was already open.
    WorkstationContext& c = *Context;
    if (!alive(c.viewerWindow)) {
        OpenViewer(1, ToolWindowParent, 0);
        return;
    }
    RestoreViewerPos(c.viewerWindow, c.displayMode, acquired_landscape(), extra_oral);
    InvalidateRect(c.viewerWindow, nullptr, TRUE);
}

void close_other_image_windows() {
    OpenStatusWindow(0, ToolWindowParent);
    OpenFreeLayoutWindow(0, ToolWindowParent);
    OpenAllImagesBrowser(0, ToolWindowParent);
}

// The phosphor-plate scanner's job runs with the panel disabled.
void scanner_job(HWND dialog) {
    // Disabled so that no other source can be started from the panel during the job. The handle is
    // tested afterwards because the panel may have been destroyed in the meantime.
    EnableWindow(dialog, FALSE);
    RunVistaScanJob(dialog);
    if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
}

// Serves three cases. The plate scanner runs its own job. Card, parallel and cable-less driver
// modes take the image here. Driver mode with a trigger cable takes nothing here, since its images
// arrive through PollAcquisition.
void grab(HWND dialog) {
    WorkstationContext& c = *Context;
    if (SensorType == kScannerType) {
        scanner_job(dialog);
        return;
    }
    SaveCurrentViewerPos();
    EnableWindow(dialog, FALSE);
    if (CardModeOn || ParallelModeOn || (DriverModeOn && !TriggerCable)) {
        const int orientation = panel_orientation(dialog);
        // The grab is intra-oral; this resets the 1 that an earlier panoramic image may have left.
        c.acquiredExtraOral = 0;
        // A viewer is opened only if none of the three image windows exists, and an open one is
        // placed anew. With only the status or free layout window open, no viewer is added.
        if (!alive(c.freeLayoutWindow) && !alive(c.statusWindow) && !alive(c.viewerWindow))
            OpenViewer(1, ToolWindowParent, 0);
        else if (alive(c.viewerWindow))
            prepare_viewer(0);
        c.keepAdjustments = 0;
        // The status window comes before the free layout window, and that before the viewer: with
        // free layout and viewer both open, the image goes to free layout. The panel's parent is
        // the last resort.
        HWND target = alive(c.statusWindow)       ? c.statusWindow
                      : alive(c.freeLayoutWindow) ? c.freeLayoutWindow
                      : alive(c.viewerWindow)     ? c.viewerWindow
                                                  : GetParent(dialog);
        // Assigned in both outcomes, so a grab without an image also clears a flag left from
        // before.
        AcquiredImagePending = GrabIntraoralImage(dialog, target, orientation);
        if (CardModeOn) {
            // The flag and the driver are switched together; otherwise the next press of the
            // monitor button would toggle from the wrong state.
            c.monitorLive = 0;
            DrvSetMonitorSource(0);
        }
    }
    // The grab may have run a modal loop in which the panel went away.
    if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
}

// Fetches the image first and touches the shared state only on success: a null bitmap leaves the
// pending flag, the tooth selection and the previous acquired fields unchanged.
void panoramic(HWND dialog) {
    WorkstationContext& c = *Context;
    if (PanoType == kNoPanoType) return;
    if (PanoType == kPanoTypeScanner) {
        scanner_job(dialog);
        return;
    }
    SaveCurrentViewerPos();
    EnableWindow(dialog, FALSE);
    close_other_image_windows();
    if (HGLOBAL dib = AcquirePanoramic(PanoType, dialog)) {
        c.acquiredDib = dib;
        // The size has to be stored before prepare_viewer, which compares width and height to
        // choose the placement: 2400 by 1200 gives landscape.
        c.acquiredWidth = static_cast<std::int16_t>(GetDibWidth(dib));
        c.acquiredHeight = static_cast<std::int16_t>(GetDibHeight(dib));
        c.keepAdjustments = 0;
        AcquiredImagePending = 1;
        c.acquiredExtraOral = 1;
        // A panoramic image belongs to no single tooth, so the selection is emptied.
        SelectedTooth = {-1, -1};
        prepare_viewer(1);
    }
    if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
}

// File import or TWAIN: the viewer shows what came.
void outside_source(HWND dialog, int command) {
    SaveCurrentViewerPos();
    EnableWindow(dialog, FALSE);
    close_other_image_windows();
    if (command == IDC_ACQ_IMPORT)
        ImportRadiographFile(ToolWindowParent);
    else
        AcquireTwainRadiograph(dialog, GetParent(dialog));
    // The sources report through the pending flag and not through a result used here; without a
    // pending image the viewer is left alone.
    if (AcquiredImagePending) prepare_viewer(Context->acquiredExtraOral);
    if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
}

// One button with two jobs. In parallel mode it sends the active pane's image to the driver;
// otherwise it is a toggle whose state is copied to sensorOption. Both ways end by giving the
// focus back to the work window.
void card_option(HWND dialog) {
    WorkstationContext& c = *Context;
    if (ParallelModeOn) {
        HGLOBAL list{};
        int index = -1;
        HWND viewer = c.viewerWindow;
        HWND parent = GetParent(dialog);
        // Needs an active pane with a record as well as a live viewer; if either is missing,
        // nothing is sent.
        if (GetActivePaneRecord(&list, &index) && alive(viewer)) {
            if (RadioInfo* record = radio_records::LockRecord(list, index)) {
                const HGLOBAL image(record->working_image);
                EnableWindow(dialog, FALSE);
                // The parent is disabled along with the panel, so that neither takes input while
                // the driver works on the locked record.
                if (parent) EnableWindow(parent, FALSE);
                DrvSendParallelImage(viewer, image, static_cast<std::uint16_t>(GetDibWidth(image)),
                                     static_cast<std::uint16_t>(GetDibHeight(image)), record);
                // Unlocked only after the driver returns, because record points into this memory
                // block.
                GlobalUnlock(list);
                if (parent) EnableWindow(parent, TRUE);
                if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
            }
        }
    } else {
        c.sensorOption = IsDlgButtonChecked(dialog, IDC_ACQ_CARD_OPTION) ? 1 : 0;
        // Only single display mode shows the option in the pane, so only there is a redraw asked
        // for.
        if (c.displayMode == 0 && alive(c.viewerWindow))
            InvalidateItem(c.viewerWindow, kPaneOfSingleMode);
    }
    FocusWorkWindow();
}

std::string item_text(HWND dialog, int item) {
    char text[8] = "";
    GetDlgItemText(dialog, item, text, sizeof text);
    return text;
}

// The tooth field read into the selection; `refresh` (focus lost) writes
// the field again. Text that names no tooth becomes two blanks.
void tooth_field_changed(HWND dialog, bool refresh) {
    // SetDlgItemText raises EN_CHANGE before it returns, which leads straight back here; the flag
    // stops that inner call.
    static bool writing = false;
    if (writing) return;
    const std::string text = item_text(dialog, IDC_ACQ_TOOTH);
    // A half-typed entry changes nothing: after "1" the old selection stands, and "11" is the
    // first text to be read.
    if (text.size() != static_cast<std::size_t>(kToothFieldLength)) return;
    ToothSelection tooth{};
    const bool named = ToothFromFieldText(text.c_str(), IsUsEnglish() != 0, &tooth);
    // Stored even when the text names no tooth, so that a wrong entry clears the earlier
    // selection.
    SelectedTooth = tooth;
    writing = true;
    // Two blanks are the empty state and are not written again on each change.
    if (!named && text != "  ")
        SetDlgItemText(dialog, IDC_ACQ_TOOTH, "  ");
    else if (refresh)
        SetDlgItemText(dialog, IDC_ACQ_TOOTH, text.c_str());
    writing = false;
    if (MainWindows.mouth) ShowSelectedToothText(MainWindows.mouth, kSelectionRangeItem);
}

void twain_source_dialog(HWND dialog) {
    HINSTANCE library = LoadProgramLibrary(kTwainLibrary);
    if (!library) return; // no TWAIN support installed: nothing to offer
    // The entry is fetched by ordinal, not by name. If the library has no such ordinal the dialog
    // is skipped, but the library is still released below.
    if (auto source = reinterpret_cast<TwainSourceProc>(
            GetProcAddress(library, MAKEINTRESOURCE(kTwainSourceOrdinal))))
        source(dialog, dialog, "Radios", 1);
    FreeLibrary(library);
}

// The point arrives in client coordinates of the panel. The casts to short keep the sign, so a
// point left of or above the origin stays negative.
void right_button(HWND dialog, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT twain;
    if (GetDlgItem(dialog, IDC_ACQ_TWAIN)) {
        GetItemRectInParent(dialog, IDC_ACQ_TWAIN, &twain);
        if (PtInRect(&twain, p)) {
            twain_source_dialog(dialog);
            return;
        }
    }
    // A right click anywhere else acts like the tooth picker button; it goes through WM_COMMAND
    // and so gets the same checks.
    SendMessage(dialog, WM_COMMAND, IDC_ACQ_TOOTH_PICKER, 0);
}

void command(HWND dialog, int id, int code) {
    if (!Context) return;
    switch (id) {
    case IDC_ACQ_GRAB:
        grab(dialog);
        break;
    case IDC_ACQ_PANORAMIC:
        panoramic(dialog);
        break;
    case IDC_ACQ_MONITOR:
        if (CardModeOn) {
            // Kept at exactly 0 or 1, as the same value is handed to the driver.
            Context->monitorLive = Context->monitorLive ? 0 : 1;
            DrvSetMonitorSource(Context->monitorLive);
            FocusWorkWindow();
        }
        break;
    case IDC_ACQ_CARD_OPTION:
        card_option(dialog);
        break;
    case IDC_ACQ_IMPORT:
    case IDC_ACQ_TWAIN:
        outside_source(dialog, id);
        break;
    case IDC_ACQ_LANDSCAPE:
        // Stored at each click, so the next panel starts with the same choice; init_panel reads it
        // back.
        WriteSetting(kOrientationSection, kOrientationKey,
                     IsDlgButtonChecked(dialog, IDC_ACQ_LANDSCAPE) ? "1" : "0");
        break;
    case IDC_ACQ_TOOTH_PICKER:
        if (!alive(Context->toothPickerWindow)) OpenToothPicker(dialog);
        break;
    case IDCANCEL:
        // Escape closes the viewer and leaves the panel open.
        if (alive(Context->viewerWindow)) OpenViewer(0, ToolWindowParent, 0);
        break;
    case IDC_ACQ_TOOTH:
        // Each keystroke is read through EN_CHANGE; only leaving the field asks for the text to be
        // written again.
        if (code == EN_CHANGE || code == EN_KILLFOCUS)
            tooth_field_changed(dialog, code == EN_KILLFOCUS);
        break;
    default:
        break;
    }
}

} // namespace

INT_PTR AcquisitionPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init_panel(dialog);
        return TRUE;
    case WM_COMMAND:
        command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_PARENTNOTIFY:
        // The child windows report right clicks this way because init_panel turned on their parent
        // notification.
        if (LOWORD(wParam) == WM_RBUTTONDOWN) right_button(dialog, lParam);
        return TRUE;
    case WM_ERASEBKGND:
        // GDI handles have only 32 significant bits, even in a 64-bit process, so the narrowing
        // loses nothing.
        return PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
    case WM_DESTROY:
        if (Context) {
            // The window still exists during WM_DESTROY, so its position can still be read.
            SaveWindowPos(dialog, Context->acquisitionPanelSection, 1);
            const HWND kept = Context->acquisitionPanelWindow;
            // Cleared only if it is this window, so that the handle of another panel would
            // survive.
            if (kept == dialog) Context->acquisitionPanelWindow = HWND();
        }
        EndDialogTexture(dialog);
        return FALSE;
    default:
        return CommonDlgProc(dialog, message, wParam, lParam);
    }
}

// Opening an open panel and closing a closed one both change nothing visible.
void ShowAcquisitionPanel(int open, HWND parent) {
    LogCall(open ? "ShowAcquisitionPanel 1" : "ShowAcquisitionPanel 0"); // a step of the closing
    if (!Context) return;
    // Packed context fields are read and written by value.
    const HWND kept = Context->acquisitionPanelWindow;
    if (!open) {
        // DestroyWindow delivers WM_DESTROY before it returns, so the position is saved by then.
        // The assignment below also drops a handle whose window was already gone.
        if (alive(kept)) DestroyWindow(kept);
        Context->acquisitionPanelWindow = HWND();
        return;
    }
    if (alive(kept)) return;
    const HWND panel = ResCreateDialog(Modules.language, MAKEINTRESOURCE(IDD_ACQUISITION_PANEL),
                                       parent, AcquisitionPanelProc);
    // A failed creation stores null, so the next call tries again. WM_INITDIALOG has already run
    // at this point, before the handle was stored.
    Context->acquisitionPanelWindow = panel;
    // Shown without activation, so the keyboard focus stays where it was.
    if (panel) ShowWindow(panel, SW_SHOWNOACTIVATE);
}
