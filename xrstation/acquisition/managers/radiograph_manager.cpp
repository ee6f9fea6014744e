// The radiograph manager: the patient's radiographs as a grid of
// thumbnails, each marked keep, archive or restore, or delete; a tooth
// changed; an image exported; the marks carried out on OK.
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "archive_ids.h"
#include "control_library_calls.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "image_managers.h"
#include "image_managers_ids.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "manager_list.h"
#include "marked_images.h"
#include "message_boxes.h"
#include "mouth_window_ids.h"
#include "pane_props.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "radiograph_export.h"
#include "resource_dialogs.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "archive_shared.h"
#include "tooth_index.h"
#include "tooth_numbering.h"
#include "win/files.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kHelpId = 114;
constexpr int kToothPickerBitmap = 3137;
constexpr int kColumnWidth = 82;
constexpr UINT kOnlyMarkedProperty = 1;
constexpr char kExportSection[] = "XExport";
constexpr char kExportKey[] = "ExportProcessing";

HWND list_of(HWND dialog) {
    return ManagerList(dialog);
}

// The language code is loaded on first need, so the comparison does not depend on an earlier call
// having read it.
bool english_interface() {
    if (!LanguageCode[0]) ReadLanguageCode();
    return std::strcmp(LanguageCode, "ENG") == 0;
}

using Selected = ListedRecord;

Selected selected(HWND dialog) {
    return SelectedListedRecord(dialog);
}

// Releases the references of the present items before the list is filled anew. Whether just the
// marked radiographs are listed comes from the window property, so a change of sorting keeps that
// choice.
void fill(HWND dialog, bool by_number) {
    HWND list = list_of(dialog);
    const bool marked = GetProp(dialog, MAKEINTATOM(kOnlyMarkedProperty)).value != 0;
    FreeListItemRefs(list);
    FillRadioList(list, by_number ? 1 : 0, marked ? 1 : 0, 0, 1);
}

std::string shown_tooth(const char digits[2]) {
    char tooth[8] = {digits[0], digits[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    return tooth;
}

// The selected image's tooth, action radio and the change-tooth button.
void show_selection(HWND dialog) {
    // With nothing selected, the controls keep what they showed before.
    const Selected s = selected(dialog);
    const RadioInfo* r = s ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) return;
    SetDlgItemText(dialog, IDC_MANAGER_TOOTH, shown_tooth(r->tooth).c_str());
    ShowPendingAction(dialog, *r);
    // A panoramic image belongs to no single tooth, so its tooth cannot be changed here.
    EnableWindow(GetDlgItem(dialog, IDC_MANAGER_CHANGE_TOOTH), r->panoramic ? FALSE : TRUE);
    GlobalUnlock(s.list);
}

void set_action(HWND dialog, int action) {
    SetPendingAction(dialog, action, true);
}

// An index slot for FDI digits: quadrant -1..3 (deciduous folded) and
// tooth -1..7; a digit below '1' counts as -1; false when out of range.
bool slot_of(const char digits[2], int& quadrant, int& tooth) {
    // "36" gives 2 and 5; the deciduous "75" gives 6 and 4, folded to 2 and 4; "00" gives -1 and
    // -1; "19" gives tooth 8 and is refused.
    quadrant = digits[0] < '1' ? -1 : digits[0] - '1';
    tooth = digits[1] < '1' ? -1 : digits[1] - '1';
    if (quadrant > 3 && quadrant <= 7) quadrant -= 4;
    return quadrant >= -1 && quadrant <= 3 && tooth >= -1 && tooth <= 7;
}

// The order matters: the property must exist before fill reads it, the list must be filled before
// an item can be selected, and show_selection needs that selection.
void init(HWND dialog, LPARAM onlyMarked) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    HWND list = list_of(dialog);
    SendMessage(list, LB_SETCOLUMNWIDTH, kColumnWidth, 0);
    SetManagerItemHeight(list);
    CheckRadioButton(dialog, IDC_MANAGER_BY_NUMBER, IDC_MANAGER_BY_DATE, IDC_MANAGER_BY_DATE);
    SetProp(dialog, MAKEINTATOM(kOnlyMarkedProperty), HANDLE(static_cast<std::uint32_t>(onlyMarked ? 1 : 0)));
    fill(dialog, false);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // A single image leaves nothing to sort.
    if (SendMessage(list, LB_GETCOUNT, 0, 0) == 1) {
        EnableWindow(GetDlgItem(dialog, IDC_MANAGER_BY_NUMBER), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_MANAGER_BY_DATE), FALSE);
    }
    const char* root = ImageRootFolders.xrayArchive;
    // A removable drive is not probed, so archiving stays on offer while its medium is out. Other
    // roots, an empty one included, must answer with attributes, or the archive radio is disabled.
    if (!(root[0] && IsRemovableDrive(root[0]))) {
        CriticalErrorsOff quiet;
        if (GetFileAttributes(root) == INVALID_FILE_ATTRIBUTES) {
            ShowInfoMessage(dialog, IDS_ARCHIVE_FOLDER_MISSING);
            EnableWindow(GetDlgItem(dialog, IDC_MANAGER_ARCHIVE), FALSE);
        }
    }
    // The field just displays the tooth; a change goes through the button and the tooth picker.
    EnableWindow(GetDlgItem(dialog, IDC_MANAGER_TOOTH), FALSE);
    const int level = ControlLibrarySkinLevel();
    if (level < 0 || level > 1)
        SetItemBitmap(dialog, IDC_MANAGER_CHANGE_TOOTH, 0, kToothPickerBitmap, Modules.bitmaps);
    // Disabled as well as hidden, because a hidden control can still react to its mnemonic.
    if (english_interface()) {
        EnableWindow(GetDlgItem(dialog, IDC_MANAGER_DELETE), FALSE);
        ShowWindow(GetDlgItem(dialog, IDC_MANAGER_DELETE), SW_HIDE);
    }
    char processing[8] = "";
    ReadSettingString(kExportSection, kExportKey, processing, sizeof processing);
    // The setting and the box have opposite senses: "0" or an empty text checks "unprocessed", "1"
    // clears it.
    CheckDlgButton(dialog, IDC_MANAGER_UNPROCESSED, std::atoi(processing) == 0 ? BST_CHECKED : BST_UNCHECKED);
    show_selection(dialog);
    SetFocus(list);
}

// An archived image is passed over silently. The record stays locked throughout the export, which
// works on it directly.
void export_selected(HWND dialog) {
    const Selected s = selected(dialog);
    RadioInfo* r = s ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) return;
    if (!r->archived) {
        const int processed = IsDlgButtonChecked(dialog, IDC_MANAGER_UNPROCESSED) ? 0 : 1;
        ExportRadiographFile(ToolWindowParent, r, processed, 1, 0);
    }
    GlobalUnlock(s.list);
}

// Both OK and Cancel leave through here. The references are reached through the list's items, so
// they are freed while the list still exists, and a window property has to be removed before its
// window is destroyed.
void end(HWND dialog, INT_PTR result) {
    FreeListItemRefs(list_of(dialog));
    RemoveProp(dialog, MAKEINTATOM(kOnlyMarkedProperty));
    EndDialog(dialog, result);
}

void on_command(HWND dialog, int item, int code) {
    switch (item) {
    case IDC_MANAGER_LIST:
        // SetPendingAction ends by focusing the list, so the focus notification also refreshes the
        // radios after an action was clicked.
        if (code == LBN_SELCHANGE || code == LBN_SETFOCUS) show_selection(dialog);
        return;
    case IDC_MANAGER_BY_NUMBER:
    case IDC_MANAGER_BY_DATE:
        fill(dialog, item == IDC_MANAGER_BY_NUMBER);
        SetFocus(list_of(dialog));
        return;
    case IDC_MANAGER_KEEP:
    case IDC_MANAGER_ARCHIVE:
    case IDC_MANAGER_DELETE:
        set_action(dialog, item);
        return;
    case IDC_MANAGER_CLEAR_MARKS:
        ClearAllArchiveMarks(0);
        // The items' labels are drawn from the records, so cleared marks show after a repaint.
        InvalidateRect(list_of(dialog), nullptr, TRUE);
        SetFocus(list_of(dialog));
        return;
    case IDC_MANAGER_CHANGE_TOOTH:
        // Does nothing while a tooth picker is already open.
        if (IsWindow(Context->toothPickerWindow)) return;
        if (const Selected s = selected(dialog)) {
            char old_tooth[2];
            GetRecordTooth(s.list, s.index, old_tooth);
            char digits[8] = {old_tooth[0], old_tooth[1], 0};
            if (IsUsEnglish()) ToothTextToFdi(digits, shown_tooth(old_tooth).c_str());
            // Zero-based, with -1 for a digit not above '0': "36" becomes 2 and 5. Deciduous
            // quadrants are not folded here, unlike in slot_of, so "75" becomes 6 and 4.
            SelectedTooth = {digits[0] <= '0' ? -1 : digits[0] - '1', digits[1] <= '0' ? -1 : digits[1] - '1'};
            OpenToothPicker(dialog);
            char typed[8] = "";
            // The choice is read from the dialog's tooth field after the picker call returns, then
            // turned back into FDI digits where the Universal notation is shown.
            GetDlgItemText(dialog, IDC_MANAGER_TOOTH, typed, sizeof typed);
            char chosen[8] = {typed[0], typed[0] ? typed[1] : '\0', 0};
            if (IsUsEnglish()) ToothTextToFdi(chosen, typed);
            ChangeManagedTooth(dialog, chosen);
        }
        return;
    case IDC_MANAGER_EXPORT:
        export_selected(dialog);
        return;
    case IDC_MANAGER_UNPROCESSED:
        WriteSetting(kExportSection, kExportKey, IsDlgButtonChecked(dialog, item) ? "0" : "1");
        return;
    case IDOK: {
        const int result = ArchiveSelectedRadios(list_of(dialog));
        RefreshToothBrowserLists();
        // After a refused restore the dialog stays open with its list and references intact; the
        // tooth browser is refreshed either way.
        if (result != kMarksRestoreRefused) end(dialog, result);
        return;
    }
    case IDCANCEL:
        // The marks live in the patient's records, not in the dialog, so closing alone would leave
        // them set.
        ClearArchiveMarks(list_of(dialog));
        end(dialog, 0);
        return;
    }
}

} // namespace

// Works on a separate copy of the record: the copy is written to the file and then added to the
// new tooth's list, and the old entry is removed last. The selected item must be a listed record;
// an unchanged tooth returns 0 before any window is closed.
int ChangeManagedTooth(HWND dialog, const char chosen[2]) {
    const Selected s = selected(dialog);
    if (!s) return 0;
    char old_tooth[2];
    GetRecordTooth(s.list, s.index, old_tooth);
    if (std::memcmp(old_tooth, chosen, 2) == 0) return 0;
    CloseToothImageWindows();
    HGLOBAL copy = GlobalAlloc(GHND, radio_info::kSize);
    RadioInfo* r = copy ? radio_records::LockRecord(s.list, s.index) : nullptr;
    if (!r) {
        if (copy) GlobalFree(copy);
        return 0;
    }
    // Changed before the copy is taken, so record and copy agree on the new tooth and neither
    // carries a delete mark.
    std::memcpy(r->tooth, chosen, 2);
    r->delete_mark = 0;
    std::memcpy(GlobalLock(copy), r, radio_info::kSize);
    GlobalUnlock(copy);
    // One byte longer than the field and zeroed, so a name that fills the field still ends in a
    // null.
    char base[sizeof r->base_name + 1] = "";
    std::memcpy(base, r->base_name, sizeof r->base_name);
    // The file under its own extension: a JPEG radiograph is no ".TIF".
    const bool jpeg = r->jpeg_file != 0;
    // Name and file type were copied out above because r must not be used after this unlock.
    GlobalUnlock(s.list);
    CheckRadioButton(dialog, IDC_MANAGER_KEEP, IDC_MANAGER_DELETE, IDC_MANAGER_KEEP);

    char path[MAX_PATH];
    const bool stored = XrayFilePath(path, sizeof path, base, jpeg ? ".JPG" : ".TIF") && TIFFUpdateInfoRadios(path, copy);
    if (!stored) {
        // The file keeps the old tooth: so does the record, and the user knows.
        if (RadioInfo* back = radio_records::LockRecord(s.list, s.index)) {
            std::memcpy(back->tooth, old_tooth, 2);
            GlobalUnlock(s.list);
        }
        SetDlgItemText(dialog, IDC_MANAGER_TOOTH, shown_tooth(old_tooth).c_str());
        ShowInfoMessage(dialog, IDS_MANAGER_TOOTH_NOT_STORED);
        GlobalFree(copy);
        return 0;
    }
    int old_quadrant, old_unit, new_quadrant, new_unit;
    if (slot_of(old_tooth, old_quadrant, old_unit)) {
        // A choice that fits no slot is filed under -1, -1: "19", for instance, has tooth 8.
        if (!slot_of(chosen, new_quadrant, new_unit)) new_quadrant = new_unit = -1;
        if (const HGLOBAL added = AddToToothIndex(new_quadrant, new_unit, copy)) {
            if (MainWindows.mouth && IsWindow(MainWindows.mouth))
                InvalidateRect(GetDlgItem(MainWindows.mouth, IDC_MOUTH_CHART), nullptr, TRUE);
            // Read straight after the addition, before a later call can add another record and
            // change it.
            const int added_index = Context->lastAddedIndex;
            // Done before the removal, while the old list and index still name the record that the
            // panes show.
            RepointViewerPanes(s.list, s.index, added, added_index);
            RemoveFromToothIndex(old_quadrant, old_unit, s.index);
            // The strip names records by list and place, which both moved.
            RebuildPanoStrip();
            fill(dialog, false);
            // The refill above sorts by date, so the radios are set to match, whatever order was
            // chosen before.
            CheckRadioButton(dialog, IDC_MANAGER_BY_NUMBER, IDC_MANAGER_BY_DATE, IDC_MANAGER_BY_DATE);
            HWND list = list_of(dialog);
            // Refilling creates new items, so the radiograph is found again by its new list and
            // place, then selected and scrolled to the top.
            const int at = FindListItemRef(list, added, added_index);
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
            RefreshToothBrowserLists();
        }
    }
    GlobalFree(copy);
    return 1;
}

INT_PTR CALLBACK RadiographManagerProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, lp);
        // FALSE tells Windows to leave the focus alone, as init has already given it to the list.
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetHelpContext(2, HELP_CONTEXT, kHelpId);
        // Breaks rather than returns, so that the common handling sees the activation too.
        break;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_DRAWITEM:
        DrawRadioListItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    return ManagerDlgCommon(dialog, message, wp, lp);
}

// The call blocks until the dialog ends, so the tool windows stay locked for just that time. The
// filter travels as the creation parameter that WM_INITDIALOG hands to init.
int OpenRadiographManager(HWND owner, int onlyMarked) {
    LockToolWindows(1);
    const INT_PTR result = ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_MANAGER), owner,
                                             RadiographManagerProc, onlyMarked);
    LockToolWindows(0);
    return static_cast<int>(result);
}
