/*
 * Runs the free layout window, whose dialog procedure turns messages into the design of tile
 * templates or the filling of patient layouts. One layout is held at a time: its record in
 * CurrentStatusLayout, its windows and flags in FreeLayout, its thumbnails in Context->tileThumbs,
 * with one index for the same tile in all three. Before a command replaces the layout, it asks
 * about unsaved changes. Placing a template spans several messages: each button down creates a
 * tile, and the button up after the last one asks for confirmation and posts the save.
 */
#include "free_layout_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "call_log.h"
#include "child_layout.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "free_layout_dialogs.h"
#include "free_layout_images.h"
#include "free_layout_state.h"
#include "help_context.h"
#include "layout_files.h"
#include "layout_image_list.h"
#include "layout_lists.h"
#include "layout_saving.h"
#include "list_item_refs.h"
#include "message_boxes.h"
#include "patient_names.h"
#include "preferences.h"
#include "program_state.h"
#include "radio_listing.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "win/memory.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "text_utilities.h"
#include "tile_images.h"
#include "tile_windows.h"
#include "uikit32/uikit32.h"
#include "viewer_side_windows.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr char kPlacementSection[] = "FreeStatus";
constexpr char kRadiosSection[] = "Radios";
constexpr char kOrientationKey[] = "AcqOrienCtrl";
// The two mode bits exclude each other in Prefs.radio_info_flags; RememberLayoutMode sets one and
// clears the other.
constexpr std::uint16_t kTemplateModeBit = 0x1000;
constexpr std::uint16_t kPatientModeBit = 0x2000;
constexpr int kFreeLayoutDisplayMode = 7;
constexpr int kCommandBarButton = 115;
constexpr int kMouthFocusItem = 101;
constexpr int kDialogTexture = 190;
constexpr int kHelpFile = 2;
constexpr int kHelpContextId = 94;
constexpr COLORREF kPlacingBackground = 0xAAFAFA;
constexpr COLORREF kIdleBackground = 0xD2D2D2;
constexpr int kStatusTextColour = 12;
constexpr int kMaxComment = 1024;

enum Control {
    kSaveTemplate = 8,
    kPrint = 121,
    kMirror = 127,
    kNewTemplate = 130,
    kOpenPatientLayout = 131,
    kCommentText = 132,
    kSavePatientLayout = 134,
    kNewPatientLayout = 135,
    kLandscape = 140,
    kPortrait = 141,
    kComment = 145,
    kEditTemplate = 151,
    kTileCount = 152,
    kFirstPlace = 161,
    kOrientationBox = 172,
    kPlacementStatus = 181,
    kDeleteTile = 185,
    kGrid = 188,
    kHalfTurn = 302,
};

// Null before the window opens and again after its destruction, so the display functions built on
// it return early then.
HWND window() {
    return Context ? Context->freeLayoutWindow : HWND();
}

bool patient_mode() {
    return Context && Context->layoutMode == 1;
}

int tile_count() {
    return CurrentStatusLayout.tileCount;
}

// A field of the record may fill its whole array without a terminator, so the length is bounded by
// the field's size.
std::string fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Only the letters a to z are raised; accented letters pass through unchanged.
std::string upper_trimmed(const char* text, std::size_t size) {
    std::string s = TrimBlanks(fixed(text, size).c_str());
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

int ask(HWND owner, int id, UINT flags) {
    return MessageBox(owner, LanguageString(UINT(id), 255).c_str(), "", flags);
}

void tell(HWND owner, int id, UINT icon) {
    ask(owner, id, MB_OK | icon);
}

void set_modified(int modified) {
    FreeLayout.modified = modified;
}

// A radio button checked alone among 170 and 171.
void check_mode_button(HWND w, int button) {
    CheckDlgButton(w, kTemplateModeButton, button == kTemplateModeButton);
    CheckDlgButton(w, kPatientModeButton, button == kPatientModeButton);
}

// The button takes the corner of the placeholder but keeps its own size: a 90 x 24 button moved to
// a place at 10, 400 covers 10, 400 to 100, 424. The placeholder is then hidden. If either control
// is missing nothing moves.
void move_to_place(HWND w, int button, int place) {
    const HWND b = GetDlgItem(w, button), p = GetDlgItem(w, place);
    if (!b || !p) return;
    RECT br{}, pr{};
    GetItemRectInParent(w, button, &br);
    GetItemRectInParent(w, place, &pr);
    RECT moved{pr.left, pr.top, pr.left + (br.right - br.left), pr.top + (br.bottom - br.top)};
    SetWindowPos(b, HWND(), moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(b, SW_SHOW);
    // The recorded rectangle is replaced too; otherwise the next ApplyChildLayout would work from
    // the button's old place.
    SetRecordedChildRect(w, b, moved);
    ShowWindow(p, SW_HIDE);
}

void show_items(HWND w, std::initializer_list<int> items, bool show) {
    for (int id : items)
        if (HWND item = GetDlgItem(w, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void set_cursor_for_placing() {
    const HWND w = window();
    if (!w || !Modules.bitmaps) return;
    const int id = IsDlgButtonChecked(w, kLandscape) ? kPlaceLandscapeCursor
                   : IsDlgButtonChecked(w, kPortrait) ? kPlacePortraitCursor
                                                      : 0;
    if (!id) return;
    if (HCURSOR cursor = LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(id))) SetCursor(cursor);
}

// True between the start of a template design and its last tile; clicks and the cursor are treated
// as placement only while it holds.
bool placing_more() {
    return FreeLayout.placing && FreeLayout.placedCount < tile_count();
}

void init_dialog(HWND w) {
    // Set here rather than by the opener, because CreateDialogParam has not returned yet and the
    // helpers called below find the window through Context.
    Context->freeLayoutWindow = w;
    FreeLayout.layoutWindow = w;
    SetCaptionWithPatient(w);
    ApplyDialogFonts(w, SharedFontHandle(kDialogFont));
    const HWND list = GetDlgItem(w, kLayoutImageList);
    SetLayoutImageListItemHeight(list);
    const int theme = GetCurrentAspectZenla();
    if (theme < 0 || theme > 1) LoadButtonBitmaps(w, kFreeLayoutFacesList, HINSTANCE());
    ShowWindow(w, SW_SHOW);
    BringWindowToTop(w);
    SubclassLayoutImageList(list, DropListImageOnTile);
    FillRadioList(list, 0, 0, 0, 1);
    // The child rectangles are recorded before ShowModeControls moves any button, since moving a
    // button replaces its entry in that record.
    RecordChildLayout(w);
    ShowModeControls(w, kPatientModeButton);
    Context->displayMode = kFreeLayoutDisplayMode;
    SetInitialTileArea(w);
    if (!RestoreWindowPos(w, kPlacementSection)) {
        RECT r{};
        GetWindowRect(w, &r);
        // Without a stored placement the window is asked to be one pixel smaller each way, a
        // change of size that lets WM_SIZE lay out the controls.
        SetWindowPos(w, HWND(), 0, 0, r.right - r.left - 1, r.bottom - r.top - 1,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The tile class has to exist before LoadPatientLayout creates tiles further down.
    RegisterTileClass(Modules.program);
    const HWND layouts = GetDlgItem(w, kPatientLayoutListItem);
    ReleaseLayoutList(layouts);
    ListPatientLayouts(layouts);
    Context->layoutMode = 1;
    RememberLayoutMode(kPatientModeButton);
    check_mode_button(w, kPatientModeButton);
    ShowModeControls(w, kPatientModeButton);
    RelayoutFreeLayout(w);
    if (SendMessage(layouts, LB_GETCOUNT, 0, 0) <= 0) {
        // Posted, not sent, so the dialog for a new layout opens only after this initialisation
        // has finished.
        PostMessage(w, WM_COMMAND, kNewPatientLayout, 0);
    } else {
        // LoadPatientLayout works on the list's selection, so the first layout is selected before
        // the call.
        SendMessage(layouts, LB_SETCURSEL, 0, 0);
        LoadPatientLayout(layouts);
    }
    Context->acquisitionOrientation = ReadSettingInt(kRadiosSection, kOrientationKey);
    if (GetDlgItem(w, kOrientationBox)) CheckDlgButton(w, kOrientationBox, Context->acquisitionOrientation ? 1 : 0);
    SetTimer(w, kFreeLayoutTimer, 300, nullptr);
    set_modified(0);
    ShowLayoutComment();
    SetLayoutTitle();
}

// Template design: a click on the window places the next tile.
void place_tile_at(HWND w, POINT screen) {
    if (!IsDlgButtonChecked(w, kLandscape) && !IsDlgButtonChecked(w, kPortrait)) return;
    SetCapture(w);
    if (CreateTileWindow(w, FreeLayout.placedCount, screen.x, screen.y, FreeLayout.nextOrientation, 1)) {
        ++FreeLayout.placedCount;
        ShowPlacementStatus();
    }
}

// Does nothing until the last tile is placed, and placing is cleared before the dialog so that a
// later button up cannot run it twice.
void placing_done(HWND w) {
    if (!FreeLayout.placing || FreeLayout.placedCount < tile_count() || tile_count() == 0) return;
    FreeLayout.placing = 0;
    if (HWND first = FreeLayout.tiles[0]) {
        // A simulated click on the first tile lets the tile's own code handle it as it would the
        // user's.
        SendMessage(first, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessage(first, WM_LBUTTONUP, 0, 0);
    }
    if (RunFreeLayoutDialog(w, ConfirmTemplateDlgProc, kConfirmTemplateDialog, 0)) {
        PostMessage(w, WM_COMMAND, kSaveTemplate, 0);
    } else {
        // Refusing the template throws the whole design away, so the modified flag is dropped as
        // well and closing will not ask about it.
        set_modified(0);
        FreeLayout.newTemplate = 0;
        DiscardLayoutTiles();
        SetLayoutTitle();
        ShowPlacementStatus();
    }
}

// Gives the index of the first tile carrying the selection property, or -1 when none does.
int selected_tile() {
    for (int i = 0; i < tile_count() && i < kMaxLayoutTiles; ++i)
        if (FreeLayout.tiles[i] && GetProp(FreeLayout.tiles[i], MAKEINTATOM(kTileSelectedProperty))) return i;
    return -1;
}

// The two buttons have two uses. During placement they act as a pair that sets the orientation of
// the next tile. Afterwards they are commands that turn the selected tile, and the button is
// unchecked again at the end.
void orientation_click(HWND w, int button) {
    const int other = button == kLandscape ? kPortrait : kLandscape;
    if (FreeLayout.placing) {
        CheckDlgButton(w, other, 0);
        CheckDlgButton(w, button, 1);
        FreeLayout.nextOrientation = IsDlgButtonChecked(w, kLandscape) ? 1 : 0;
        return;
    }
    if (!tile_count()) return;
    CheckDlgButton(w, other, 0);
    const int index = selected_tile();
    const int wanted = button == kLandscape ? 1 : 0;
    if (index >= 0 && CurrentStatusLayout.tiles[index].landscape != wanted) {
        StatusTile& t = CurrentStatusLayout.tiles[index];
        t.landscape = std::int16_t(wanted);
        set_modified(1);
        const HWND tile = FreeLayout.tiles[index];
        RECT r{}, area{};
        GetWindowRect(tile, &r);
        GetWindowRect(FreeLayout.tileArea, &area);
        // The tile is turned about its centre by swapping its sides. One at 100, 100 to 300, 260
        // has its centre at 200, 180 and becomes 160 x 200 with its corner at 120, 80, before
        // clamping to the tile area.
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        const int nw = r.bottom - r.top, nh = r.right - r.left;
        const int x = ClampMovingTile(cx - nw / 2, nw, area.left, area.right);
        const int y = ClampMovingTile(cy - nh / 2, nh, area.top, area.bottom);
        POINT at{x, y};
        MapWindowPoints(HWND(), w, &at, 1);
        MoveWindow(tile, at.x, at.y, nw, nh, TRUE);
        // The same corner is converted twice: MoveWindow needs it relative to the layout window,
        // while the record keeps it relative to the tile area.
        POINT in_area{x, y};
        MapWindowPoints(HWND(), FreeLayout.tileArea, &in_area, 1);
        t.x = std::int16_t(in_area.x);
        t.y = std::int16_t(in_area.y);
        NormalizeTilePosition(index);
        InvalidateRect(tile, nullptr, TRUE);
    }
    CheckDlgButton(w, button, 0);
}

// Works only on a template that is fully placed, and needs at least two tiles, so this command
// cannot leave a layout without any.
void delete_selected_tile(HWND w) {
    if (patient_mode() || FreeLayout.placing || tile_count() < 2) return;
    const int index = selected_tile();
    if (index < 0) return;
    if (!RunFreeLayoutDialog(w, ConfirmDeleteTileDlgProc, kConfirmDeleteTileDialog, 0)) return;
    const int count = tile_count();
    // The thumbnail and the window go first, because the shift below overwrites the handles that
    // lead to them.
    FreeTileThumbnail(index);
    DestroyWindow(FreeLayout.tiles[index]);
    // The tiles behind the gap move down one slot and are renumbered to match. Deleting index 1 of
    // 4 moves 2 to 1 and 3 to 2, and leaves slot 3 to be cleared.
    for (int i = index; i + 1 < count; ++i) {
        FreeLayout.tiles[i] = FreeLayout.tiles[i + 1];
        Context->tileThumbs[i] = Context->tileThumbs[i + 1];
        CurrentStatusLayout.tiles[i] = CurrentStatusLayout.tiles[i + 1];
        CurrentStatusLayout.tiles[i].number = std::int16_t(i);
        InvalidateRect(FreeLayout.tiles[i], nullptr, TRUE);
        NormalizeTilePosition(i);
    }
    // After the shift the last slot still holds the same handles as the one before it. Clearing it
    // keeps DiscardLayoutTiles from destroying one window or freeing one thumbnail twice.
    FreeLayout.tiles[count - 1] = HWND();
    Context->tileThumbs[count - 1] = HGLOBAL();
    CurrentStatusLayout.tiles[count - 1] = {};
    CurrentStatusLayout.tileCount = std::uint16_t(count - 1);
    // The selection passes to the tile that moved into the gap, or to tile 0 when the last one was
    // deleted: index 1 of 4 gives 1, index 3 of 4 gives 0.
    const int now = index < count - 1 ? index : 0;
    if (HWND t = FreeLayout.tiles[now]) {
        SetProp(t, MAKEINTATOM(kTileSelectedProperty), 1);
        InvalidateRect(t, nullptr, TRUE);
    }
    set_modified(1);
    SetLayoutTitle();
    ShowPlacementStatus();
    ShowTileCount();
}

// A failed save keeps the flags so that the user can save again and is
// asked on closing.
void save_failed(HWND w) {
    tell(w, kLayoutNotSavedString, MB_ICONHAND);
}

// A new template gets its own file and an existing one is updated. Saving is refused while tiles
// remain to be placed. Both paths clear the modified flag only after the file was written, then
// show the templates dialog.
void save_template(HWND w) {
    if (FreeLayout.newTemplate && FreeLayout.placing) {
        tell(w, kStillPlacingString, MB_ICONHAND);
        return;
    }
    if (FreeLayout.newTemplate) {
        if (!SaveNewTemplateFile()) {
            save_failed(w);
            return;
        }
        FreeLayout.newTemplate = 0;
        set_modified(0);
        SetLayoutTitle();
        ShowPlacementStatus();
        RunFreeLayoutDialog(w, TemplatesDlgProc, kTemplatesDialog, 1);
        // Renumbering was disabled when the placement began and becomes available again once the
        // template has a file.
        EnableRenumberButton(1);
    } else {
        if (!UpdateTemplateFile()) {
            save_failed(w);
            return;
        }
        set_modified(0);
        RunFreeLayoutDialog(w, TemplatesDlgProc, kTemplatesDialog, 1);
    }
    SetLayoutTitle();
}

// A dialog that returns zero leaves the title, the comment and the new layout flag as they are.
void after_patient_layout_dialog(HWND w) {
    if (RunFreeLayoutDialog(w, PatientLayoutsDlgProc, kPatientLayoutsDialog, 0)) {
        FreeLayout.newPatientLayout = 0;
        ShowLayoutComment();
        SetLayoutTitle();
    }
}

void save_patient_layout(HWND w) {
    if (!tile_count()) return;
    // The records shown by the tiles are noted first, so that the file written below includes
    // them.
    NoteTileRadiographs();
    if (FreeLayout.newPatientLayout) {
        if (!SaveNewPatientLayoutFile()) {
            save_failed(w);
            return;
        }
        // Cleared only after a successful save, so the next save updates this file instead of
        // creating another.
        FreeLayout.newPatientLayout = 0;
    } else if (!UpdatePatientLayoutFile()) {
        save_failed(w);
        return;
    }
    set_modified(0);
    after_patient_layout_dialog(w);
    ShowTileCount();
}

void new_template(HWND w) {
    if (!ConfirmDiscardChanges(w)) return;
    set_modified(0);
    RunFreeLayoutDialog(w, NewTemplateDlgProc, kNewTemplateDialog, 0);
    ShowTileCount();
    // After the dialog, placing tells whether a design was started. An unfinished design counts as
    // modified, so leaving it asks first, and renumbering stays disabled until it is saved.
    if (FreeLayout.placing) {
        set_modified(1);
        ShowPlacementStatus();
        EnableRenumberButton(0);
    }
    SetLayoutTitle();
}

void edit_template(HWND w) {
    if (!ConfirmDiscardChanges(w)) return;
    if (RunFreeLayoutDialog(w, TemplatesDlgProc, kTemplatesDialog, 1)) {
        FreeLayout.newTemplate = 0;
        EnableRenumberButton(1);
    }
    SetLayoutTitle();
}

void new_patient_layout(HWND w) {
    if (!ConfirmDiscardChanges(w)) return;
    FreeLayout.newPatientLayout = 0;
    // The old tiles go before the dialog opens, so cancelling it leaves an empty window with
    // nothing marked as modified.
    DiscardLayoutTiles();
    set_modified(0);
    if (RunFreeLayoutDialog(w, TemplatesDlgProc, kTemplatesDialog, 0)) {
        FreeLayout.newPatientLayout = 1;
        // Set after the dialog, because LoadTemplateIntoLayout ends by clearing the flag. A new
        // layout counts as unsaved from the start.
        set_modified(1);
        SetLayoutTitle();
    }
}

void open_patient_layout(HWND w) {
    if (!ConfirmDiscardChanges(w)) return;
    FreeLayout.newPatientLayout = 0;
    DiscardLayoutTiles();
    set_modified(0);
    after_patient_layout_dialog(w);
}

void edit_comment(HWND w) {
    if (!tile_count()) return;
    // The comment shown is refreshed in either case, but the file is written only when the dialog
    // reports a change to store.
    const INT_PTR stored = RunFreeLayoutDialog(w, LayoutCommentDlgProc, kLayoutCommentDialog, 0);
    ShowLayoutComment();
    if (stored) WriteLayoutComment();
}

void mode_command(HWND w, int button) {
    // The property holds the button of the last switch, so clicking the mode already in force does
    // not discard the layout.
    if (int(GetProp(w, MAKEINTATOM(kModeButtonProperty))) == button) return;
    if (FreeLayout.modified && ask(w, kDiscardChangesString, MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND) != IDYES) {
        const int current = patient_mode() ? kPatientModeButton : kTemplateModeButton;
        // The click may already have moved the check mark, so refusing the change puts the mark
        // and the focus back on the mode still in force.
        check_mode_button(w, current);
        SetFocus(GetDlgItem(w, current));
        ApplyChildLayout(w);
        return;
    }
    SwitchLayoutMode(w, button);
    DiscardLayoutTiles();
    if (button == kTemplateModeButton) {
        FreeLayout.newTemplate = 0;
    } else {
        FreeLayout.newPatientLayout = 0;
        FreeLayout.placing = 0;
        ShowLayoutComment();
    }
    ShowTileCount();
    set_modified(0);
    ShowPlacementStatus();
    SetLayoutTitle();
}

void on_command(HWND w, int id, int code) {
    switch (id) {
    case kTemplateModeButton:
    case kPatientModeButton: mode_command(w, id); break;
    case kNewTemplate: new_template(w); break;
    case kSaveTemplate: save_template(w); break;
    case kEditTemplate: edit_template(w); break;
    case kLandscape:
    case kPortrait: orientation_click(w, id); break;
    case kDeleteTile: delete_selected_tile(w); break;
    case kRenumberButton:
        FreeLayout.renumbering = !FreeLayout.renumbering;
        // Renumbering starts from the same state each time it is switched on and is reset when
        // switched off. The tiles are repainted to follow the flag.
        FreeLayout.renumber = FreeLayout.renumbering ? RenumberState{0, -1} : RenumberState{};
        ShowRenumberCounter();
        for (HWND t : FreeLayout.tiles)
            if (t) InvalidateRect(t, nullptr, TRUE);
        break;
    case kGrid:
        FreeLayout.grid = !FreeLayout.grid;
        InvalidateRect(FreeLayout.tileArea, nullptr, TRUE);
        // The area is painted at once so that the grid can be drawn over the result; a paint still
        // pending would wipe it out. The tiles are then repainted on top of the grid.
        UpdateWindow(FreeLayout.tileArea);
        PaintAreaGrid();
        for (HWND t : FreeLayout.tiles)
            if (t) InvalidateRect(t, nullptr, TRUE);
        break;
    case kNewPatientLayout: new_patient_layout(w); break;
    case kOpenPatientLayout: open_patient_layout(w); break;
    case kSavePatientLayout: save_patient_layout(w); break;
    case kComment: edit_comment(w); break;
    case kOrientationBox:
        Context->acquisitionOrientation = IsDlgButtonChecked(w, kOrientationBox) ? 1 : 0;
        break;
    case kPrint: PrintFreeLayoutCommand(w); break;
    case kMirror: TurnSelectedTileImage(w, 1); break;
    case kHalfTurn: TurnSelectedTileImage(w, 0); break;
    case IDOK: OpenSelectedTileImage(w); break;
    case kLayoutImageList:
        if (code == LBN_DBLCLK) OpenListImage(w);
        break;
    case IDCANCEL: SendMessage(w, WM_CLOSE, 0, 0); break;
    }
}

void on_close(HWND w) {
    if (FreeLayout.modified && ask(w, kDiscardChangesString, MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND) != IDYES)
        return;
    if (HasArchiveMarks() && OpenRadiographManager(ToolWindowParent, 0)) {
        FillRadioList(GetDlgItem(w, kLayoutImageList), 0, 0, 0, 1);
        if (IsWindow(Context->toothBrowserWindow))
            OpenToothBrowser(0, ToolWindowParent, 0);
    }
    // OpenFreeLayoutWindow asks its own question while the flag is set; clearing it here spares
    // the user a second one.
    set_modified(0);
    OpenFreeLayoutWindow(0, HWND());
}

// The order matters: the timer stops first, the tiles are destroyed before their class is
// unregistered, since Windows refuses to unregister a class with living windows, and the handles
// in Context and FreeLayout are cleared last because DiscardLayoutTiles still uses the window.
void on_destroy(HWND w) {
    KillTimer(w, kFreeLayoutTimer);
    FreeChildLayout(w);
    const HWND list = GetDlgItem(w, kLayoutImageList);
    UnsubclassLayoutImageList(list);
    DiscardLayoutTiles();
    UnregisterTileClass(Modules.program);
    FreeLayoutImageListWorkingImages(list);
    WriteSetting(kRadiosSection, kOrientationKey, Context->acquisitionOrientation ? "1" : "0");
    if (MainWindows.mouth) SetFocus(GetDlgItem(MainWindows.mouth, kMouthFocusItem));
    if (HWND bar = Context->commandBarWindow) CheckDlgButton(bar, kCommandBarButton, 0);
    SaveWindowPos(w, kPlacementSection, 1);
    // The image list's references and the blocks of both layout lists are released here, while the
    // list boxes still exist to be read.
    FreeListItemRefs(list);
    ReleaseLayoutList(GetDlgItem(w, kTemplateListItem));
    ReleaseLayoutList(GetDlgItem(w, kPatientLayoutListItem));
    Context->freeLayoutWindow = HWND();
    FreeLayout.layoutWindow = HWND();
}

// True makes the dialog procedure answer the message itself, which keeps the default handling from
// putting the arrow back during placement.
bool on_set_cursor(HWND w) {
    if (!placing_more()) return false;
    if (!IsDlgButtonChecked(w, kLandscape) && !IsDlgButtonChecked(w, kPortrait)) return false;
    set_cursor_for_placing();
    return true;
}

} // namespace

// The choice goes both to the preferences in memory and to the stored settings. Choosing templates
// turns 0x2005 into 0x1005: bit 0x1000 is added, 0x2000 removed and the lower bits are kept.
void RememberLayoutMode(int modeButton) {
    std::uint16_t flags = Prefs.radio_info_flags;
    if (modeButton == kTemplateModeButton)
        flags = std::uint16_t((flags | kTemplateModeBit) & ~kPatientModeBit);
    else
        flags = std::uint16_t((flags | kPatientModeBit) & ~kTemplateModeBit);
    Prefs.radio_info_flags = flags;
    WriteFlagList(flags, 16, kRadiosSection, "Infos");
}

// The controls are laid out first, because the tiles are then placed in the tile area at its new
// size.
void RelayoutFreeLayout(HWND w) {
    ApplyChildLayout(w);
    PlaceTilesInArea(w);
    SetLayoutImageListItemHeight(GetDlgItem(w, kLayoutImageList));
}

// Changes the controls, the stored preference and the mode, but keeps the tiles; a caller that
// wants an empty layout discards them itself.
void SwitchLayoutMode(HWND w, int button) {
    ShowModeControls(w, button);
    SetProp(w, MAKEINTATOM(kModeButtonProperty), button);
    check_mode_button(w, button);
    RememberLayoutMode(button);
    Context->layoutMode = button == kTemplateModeButton ? 0 : 1;
    RelayoutFreeLayout(w);
}

// True when nothing would be lost or the user agrees. No is the default button, so a hasty Enter
// keeps the layout.
bool ConfirmDiscardChanges(HWND owner) {
    return !FreeLayout.modified ||
           ask(owner, kDiscardChangesString, MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND) == IDYES;
}

// Goes through each slot rather than up to tileCount, so no window is left behind whatever the
// record says. It also ends placement and renumbering, but leaves the modified, newTemplate and
// newPatientLayout flags to the callers. On an empty layout it finds nothing to destroy.
void DiscardLayoutTiles() {
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        FreeTileThumbnail(i);
        if (FreeLayout.tiles[i]) DestroyWindow(FreeLayout.tiles[i]);
        FreeLayout.tiles[i] = HWND();
    }
    CurrentStatusLayout = {};
    FreeLayout.placing = 0;
    FreeLayout.placedCount = 0;
    FreeLayout.renumbering = 0;
    FreeLayout.renumber = {};
    if (HWND w = window()) {
        SetDlgItemText(w, kPlacementStatus, "");
        CheckDlgButton(w, kRenumberButton, 0);
        ShowRenumberCounter();
    }
}

// Both modes share the places from 161 on: three buttons for templates, four for patient layouts.
// The other mode's buttons are hidden first so that two never show at one place, and move_to_place
// shows the current ones.
void ShowModeControls(HWND w, int modeButton) {
    const bool templates = modeButton == kTemplateModeButton;
    if (templates)
        show_items(w, {kNewPatientLayout, kSavePatientLayout, kOpenPatientLayout, kComment}, false);
    else
        show_items(w, {kNewTemplate, kSaveTemplate, kEditTemplate}, false);
    show_items(w, {kLandscape, kPortrait, kPlacementStatus, kDeleteTile, kRenumberButton, kGrid}, templates);
    show_items(w, {kLayoutImageList, kHalfTurn, kMirror, kCommentText, kPrint}, !templates);
    const int template_buttons[] = {kNewTemplate, kSaveTemplate, kEditTemplate};
    const int patient_buttons[] = {kNewPatientLayout, kSavePatientLayout, kOpenPatientLayout, kComment};
    if (templates)
        for (int i = 0; i < 3; ++i) move_to_place(w, template_buttons[i], kFirstPlace + i);
    else
        for (int i = 0; i < 4; ++i) move_to_place(w, patient_buttons[i], kFirstPlace + i);
    // Renumbering starts disabled in template mode, until a template is opened or saved.
    if (templates) EnableItem(w, kRenumberButton, FALSE);
}

void SetLayoutTitle() {
    const HWND w = window();
    if (!w) return;
    const std::string name = upper_trimmed(CurrentStatusLayout.name, sizeof CurrentStatusLayout.name);
    std::string title;
    if (patient_mode()) {
        // The caption is reset before the patient is put in, then read back and extended. Without
        // the reset, the layout's part would be appended again at each call. A caption C and a
        // name N give "C  - [N] - ", with the date added after the name once the layout is no
        // longer new.
        SetWindowText(w, "%s");
        SetCaptionWithPatient(w);
        char caption[256] = {};
        GetWindowText(w, caption, sizeof caption);
        title = caption;
        title += "  - [";
        title += name;
        if (!FreeLayout.newPatientLayout && CurrentStatusLayout.date[0]) {
            char date[11] = {};
            std::memcpy(date, CurrentStatusLayout.date, 10);
            DateToLocalOrder(date);
            title += "    ";
            title += date;
        }
        title += "] - ";
    } else if (FreeLayout.newTemplate) {
        const FormatArgument args[] = {std::string_view(name), int(tile_count())};
        title = FormatWithArguments(TrimBlanks(LanguageString(kNewTemplateTitleString, 255).c_str()), args);
    } else {
        title = "   [  " + name + "  ]";
    }
    SetWindowText(w, title.c_str());
}

void ShowTileCount() {
    const HWND w = window();
    if (!w) return;
    char text[16] = "";
    // No tiles shows an empty field rather than a zero.
    if (tile_count()) std::snprintf(text, sizeof text, "%d", int(tile_count()));
    SetDlgItemText(w, kTileCount, text);
}

void ShowPlacementStatus() {
    const HWND w = window();
    if (!w) return;
    const HWND status = GetDlgItem(w, kPlacementStatus);
    if (!status) return;
    // The progress is shown only for a new template with a known tile count; otherwise the field
    // is blanked. The background changes as soon as placement ends, while the text stays until
    // newTemplate is cleared.
    if (!patient_mode() && tile_count() && FreeLayout.newTemplate) {
        const FormatArgument args[] = {int(tile_count()), FreeLayout.placedCount};
        const std::string text =
            FormatWithArguments(TrimBlanks(LanguageString(kPlacementStatusString, 255).c_str()), args);
        SetTexteStatColor(status, SharedGdi.colours[kStatusTextColour]);
        SetBKStatColor(status, FreeLayout.placing ? kPlacingBackground : kIdleBackground);
        SetWindowText(status, text.c_str());
    } else {
        SetBKStatColor(status, kIdleBackground);
        SetWindowText(status, "");
    }
    InvalidateRect(status, nullptr, TRUE);
}

void ShowLayoutComment() {
    const HWND w = window();
    if (!w) return;
    const std::string comment = fixed(CurrentStatusLayout.comment, kMaxComment);
    SetDlgItemText(w, kCommentText, comment.c_str());
}

// Returns 0 when the dialog cannot be created or the user keeps unsaved changes, else 1. Calling
// it with open = 1 while the window exists falls through to the closing part, so the same call
// toggles the window.
int OpenFreeLayoutWindow(int open, HWND parent) {
    LogCall(open == 1 ? "OpenFreeLayoutWindow 1" : "OpenFreeLayoutWindow 0"); // a step of closing the tool windows
    if (!Context) return 0;
    const HWND w = window();
    if (open == 1 && !(w && IsWindow(w))) {
        Context->freeLayoutWindow = HWND();
        return CreateDialogParam(Modules.language, MAKEINTRESOURCE(kFreeLayoutDialog), parent,
                                 FreeLayoutDlgProc, 0)
                   ? 1
                   : 0;
    }
    if (!w) return 1;
    if (FreeLayout.modified && ask(w, kDiscardChangesString, MB_YESNO | MB_DEFBUTTON2 | MB_ICONHAND) != IDYES)
        return 0;
    set_modified(0);
    // DestroyWindow runs on_destroy before it returns, and that already clears the handle. The
    // line after it covers a window that was gone before.
    if (IsWindow(w)) DestroyWindow(w);
    Context->freeLayoutWindow = HWND();
    return 1;
}

// Messages that leave the switch by break go on to CommonDlgProc, including some that were partly
// handled here; those that return TRUE end here.
INT_PTR CALLBACK FreeLayoutDlgProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(w);
        return TRUE;
    case WM_COMMAND:
        on_command(w, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kFreeLayoutTimer) OnFreeLayoutTimer(w);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kLayoutImageList) {
            if (patient_mode()) DrawLayoutImageListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        break;
    case WM_SETCURSOR:
        if (on_set_cursor(w)) {
            // A dialog procedure passes a message's result through DWL_MSGRESULT; its own return
            // value only says that the message was handled.
            SetWindowLong(w, DWL_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (placing_more()) {
            // The casts to short keep the sign, since coordinates can be negative. Client messages
            // carry client coordinates and must be converted, whereas the non-client message below
            // already carries screen coordinates.
            POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ClientToScreen(w, &at);
            place_tile_at(w, at);
            return TRUE;
        }
        break;
    case WM_NCLBUTTONDOWN:
        NoteSizingHitTest(int(wParam));
        // The client area answers as the caption (dialogs move by any
        // point); only the sizing edges and corners place nothing.
        if (placing_more() && !(wParam >= 11 && wParam <= 17)) {
            place_tile_at(w, {short(LOWORD(lParam)), short(HIWORD(lParam))});
            return TRUE;
        }
        break;
    case WM_LBUTTONUP:
        if (FreeLayout.placing && FreeLayout.placedCount >= tile_count()) {
            // The capture is given up before placing_done opens its dialog, which needs the mouse
            // for itself.
            ReleaseCapture();
            placing_done(w);
            return TRUE;
        }
        if (GetCapture() == w) ReleaseCapture();
        break;
    case WM_MOVE:
        if (GetCapture() == w || WindowFromPoint([] {
                POINT p{};
                GetCursorPos(&p);
                return p;
            }()) == w) {
            // Every tile set again where it stands, so the window system
            // places it afresh over the moved window, and repainted.
            for (HWND t : FreeLayout.tiles) {
                if (!t) continue;
                RECT r{};
                GetWindowRect(t, &r);
                // MoveWindow expects child coordinates relative to the parent's client area, so
                // the screen rectangle is converted as two points.
                MapWindowPoints(HWND(), w, reinterpret_cast<POINT*>(&r), 2);
                MoveWindow(t, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
                InvalidateRect(t, nullptr, TRUE);
            }
        }
        break;
    case WM_SIZE:
        // A minimised window has no usable client area, so the controls and tiles keep their
        // places until it is restored.
        if (wParam != SIZE_MINIMIZED) {
            RelayoutFreeLayout(w);
            InvalidateRect(w, nullptr, TRUE);
        }
        break;
    case WM_WINDOWPOSCHANGING:
        KeepLayoutAspect(w, reinterpret_cast<WINDOWPOS*>(lParam));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // This pair validates the window; without it Windows would keep sending WM_PAINT. The grid
        // is drawn after it, and the tiles are invalidated so that they come out above the grid.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        PaintAreaGrid();
        for (HWND t : FreeLayout.tiles)
            if (t) InvalidateRect(t, nullptr, TRUE);
        return TRUE;
    }
    case WM_ERASEBKGND:
        PaintDialogTexture(w, HDC(std::uint32_t(wParam)), kDialogTexture);
        SetWindowLong(w, DWL_MSGRESULT, 1);
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // The colour messages are an exception to the DWL_MSGRESULT rule: the brush is the return
        // value itself. It is a shared brush, so none is created for each message.
        SetBkColor(HDC(std::uint32_t(wParam)), SharedGdi.colours[kButtonFace]);
        return INT_PTR(SharedGdi.brushes[kButtonFace].value);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ActiveDialog = w;
            SetHelpContext(kHelpFile, HELP_CONTEXT, kHelpContextId);
        } else {
            SetHelpContext(kHelpFile, 3, 0);
        }
        break;
    case WM_CLOSE:
        on_close(w);
        return TRUE;
    case WM_DESTROY:
        on_destroy(w);
        break;
    }
    return CommonDlgProc(w, message, wParam, lParam);
}
