// The still properties dialog: tooth, date, texts and file type of a new
// still before it is stored, or of the current stored still. A stored
// still's record takes the edited values only once its file took them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "help_context.h"
#include "language_code.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "tooth_index.h"
#include "tooth_numbering.h"
#include "video_binding.h"
#include "video_stills.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr int kTextureNumber = 67;
constexpr int kToothLength = 2;
constexpr int kTextLength = 15;
constexpr int kDateLength = 10;

// The dialog is modal: one runs at a time.
int InitMode = 0; // 0 a new still, 1 the stored current still

bool alive(HWND window) {
    return window && IsWindow(window);
}

// A non-null result leaves the record locked and must be paired with unlock_current; null holds no
// lock. The current list must not change between the two, because unlocking reads its handle from
// the context again.
RadioInfo* lock_current() {
    if (!Context) return nullptr;
    const HGLOBAL list = Context->currentStillList;
    return list ? radio_records::LockRecord(list, Context->currentStillIndex) : nullptr;
}

void unlock_current() {
    GlobalUnlock(HGLOBAL(Context->currentStillList));
}

std::string trimmed(const char* field, std::size_t length) {
    std::string text(field, strnlen(field, length));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

void set_panel_enabled(BOOL enable) {
    if (!Context) return;
    const HWND panel = Context->videoPanelWindow;
    if (alive(panel)) EnableWindow(panel, enable);
}

// Fills the dialog from the current record, which for a new still is the one SaveVideoStill made
// current beforehand. Without a record the dialog ends with 0, the same answer as Cancel.
void init(HWND dialog, int mode) {
    InitMode = mode;
    const RadioInfo* r = lock_current();
    if (!r) {
        EndDialog(dialog, 0);
        return;
    }
    char date[16] = {};
    std::memcpy(date, r->date, kDateLength);
    DateToLocalOrder(date);
    SetDlgItemText(dialog, IDC_STILL_DATE, date);
    char tooth[8] = {r->tooth[0], r->tooth[1], 0};
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    SetDlgItemText(dialog, IDC_STILL_TOOTH, trimmed(tooth, sizeof tooth).c_str());
    SetDlgItemText(dialog, IDC_STILL_TEXT1, trimmed(r->text1, kTextLength).c_str());
    SetDlgItemText(dialog, IDC_STILL_TEXT2, trimmed(r->text2, kTextLength).c_str());
    const bool jpeg = r->jpeg_file != 0;
    unlock_current();

    LimitItemText(dialog, IDC_STILL_TOOTH, kToothLength);
    LimitItemText(dialog, IDC_STILL_TEXT1, kTextLength);
    LimitItemText(dialog, IDC_STILL_TEXT2, kTextLength);
    for (int item : {IDC_STILL_SIZE_KEPT, IDC_STILL_SIZE_NEW, IDC_STILL_TIFF, IDC_STILL_JPEG,
                     IDC_STILL_LABEL1, IDC_STILL_LABEL2})
        SetItemFont(dialog, item, kDialogFont);
    CheckDlgButton(dialog, IDC_STILL_SIZE_KEPT, BST_CHECKED);
    EnableItem(dialog, IDC_STILL_SIZE_KEPT, FALSE);
    EnableItem(dialog, IDC_STILL_SIZE_NEW, FALSE);
    // A stored still shows the type of its file; a new one starts with the type last clicked,
    // which WM_COMMAND keeps in the settings.
    const bool choose_jpeg = mode == 1 ? jpeg : ReadSettingInt("STV", "JPEG") != 0;
    CheckRadioButton(dialog, IDC_STILL_TIFF, IDC_STILL_JPEG,
                     choose_jpeg ? IDC_STILL_JPEG : IDC_STILL_TIFF);
    // A stored file keeps its format, so the choice is shown but cannot be changed.
    if (mode == 1 || jpeg) {
        EnableItem(dialog, IDC_STILL_TIFF, FALSE);
        EnableItem(dialog, IDC_STILL_JPEG, FALSE);
    }
    // The panel and the tool windows are released again in WM_DESTROY, whichever way the dialog is
    // closed.
    set_panel_enabled(FALSE);
    LockToolWindows(1);
    if (IsUsEnglish()) EnableItem(dialog, IDC_STILL_DATE, FALSE);
}

// The dialog's fields over a copy of the record.
RadioInfo edited_record(HWND dialog, const RadioInfo& current) {
    // Starting from the current record keeps the fields the dialog does not show, such as the file
    // name and number.
    RadioInfo r = current;
    char date[32] = {};
    GetDlgItemText(dialog, IDC_STILL_DATE, date, sizeof date);
    DateFromLocalOrder(date);
    std::memset(r.date, 0, sizeof r.date);
    std::memcpy(r.date, date, kDateLength);

    char tooth[8] = {};
    GetDlgItemText(dialog, IDC_STILL_TOOTH, tooth, sizeof tooth);
    if (IsUsEnglish()) {
        // US English uses another tooth numbering, converted here to the two digits the record
        // holds. Empty input gives 0 and, like any result outside 11 to 99, leaves the tooth
        // blank; the range also makes sure that exactly two digits are written.
        const int fdi = tooth[0] ? UniversalToFdi(std::atoi(tooth)) : 0;
        if (fdi >= 11 && fdi <= 99)
            std::snprintf(tooth, sizeof tooth, "%02d", fdi);
        else
            tooth[0] = 0;
    }
    // Missing digits become spaces: "3" is stored as '3' and ' ', which StillToothOf then takes
    // for no tooth, since ' ' - '1' is -17.
    r.tooth[0] = tooth[0] ? tooth[0] : ' ';
    r.tooth[1] = tooth[0] && tooth[1] ? tooth[1] : ' ';
    GetItemFixedText(dialog, IDC_STILL_TEXT1, r.text1, kTextLength);
    GetItemFixedText(dialog, IDC_STILL_TEXT2, r.text2, kTextLength);
    r.delete_mark = 0;
    r.second_mark = 0;
    r.jpeg_file = IsDlgButtonChecked(dialog, IDC_STILL_JPEG) == BST_CHECKED ? 1 : 0;
    return r;
}

// The stored still's file takes the values, then its record and, when the
// tooth changed, its place in the index.
bool update_stored_still(const RadioInfo& edited) {
    // The file and index calls take a memory handle, not a pointer, so the edited values travel in
    // a block of their own, freed here on every path.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, sizeof(RadioInfo));
    if (!copy) return false;
    std::memcpy(GlobalLock(copy), &edited, sizeof edited);
    GlobalUnlock(copy);
    char path[MAX_PATH];
    // File before record: on failure the listed record is untouched and accept leaves the dialog
    // open.
    if (!RecordFilePath(edited, path, sizeof path) || !TIFFUpdateInfoRadios(path, copy)) {
        GlobalFree(copy);
        return false;
    }
    RadioInfo* r = lock_current();
    // Kept before the overwrite, since the old digits say which list the still has to leave.
    const char old_tooth[2] = {r->tooth[0], r->tooth[1]};
    *r = edited;
    unlock_current();
    if (old_tooth[0] != edited.tooth[0] || old_tooth[1] != edited.tooth[1]) {
        int old_quadrant, old_unit, quadrant, unit;
        // Blank or invalid digits become -1, -1, which stands for the list of stills without a
        // tooth.
        StillToothOf(old_tooth, &old_quadrant, &old_unit);
        StillToothOf(edited.tooth, &quadrant, &unit);
        // Must run while currentStillIndex still points into the old list.
        RemoveFromImageIndex(old_quadrant, old_unit, Context->currentStillIndex);
        // The added still is the last of its new list, so with 3 entries it becomes index 2. The
        // context and the selection move there with it.
        if (AddToImageIndex(quadrant, unit, copy)) {
            const ToothRecordList list = ToothStillList(quadrant, unit);
            Context->currentStillList = list.list;
            Context->currentStillIndex = static_cast<std::int16_t>(list.count - 1);
            SelectedTooth = ToothSelection{quadrant, unit};
        } else {
            // The old place is already gone, so a failed add leaves no current still rather than a
            // stale index.
            Context->currentStillList = HGLOBAL();
            Context->currentStillIndex = 0;
        }
        OpenToothVideoHistory(quadrant, unit);
        if (MainWindows.mouth)
            InvalidateRect(GetDlgItem(MainWindows.mouth, 120), nullptr, TRUE);
    }
    GlobalFree(copy);
    if (HWND window = StillImageWindow())
        ShowRadioCaption(window, Context->currentStillList, Context->currentStillIndex);
    return true;
}

// A new still's values go straight into its record in memory, because it has no file yet;
// SaveVideoStill writes one when the answer is above 0.
void accept(HWND dialog) {
    RadioInfo* r = lock_current();
    if (!r) return;
    const RadioInfo edited = edited_record(dialog, *r);
    if (InitMode == 0) {
        *r = edited;
        unlock_current();
        EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_STILL_SIZE_NEW) == BST_CHECKED ? 2 : 1);
        return;
    }
    // Unlocked first, because update_stored_still takes its own lock and may move the still to
    // another list.
    unlock_current();
    if (update_stored_still(edited)) EndDialog(dialog, 1);
}

} // namespace

INT_PTR StillPropertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, static_cast<int>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_STILL_TIFF:
        case IDC_STILL_JPEG:
            // Saved at the click, so the choice is remembered even if the dialog is then
            // cancelled.
            WriteSetting("STV", "JPEG",
                         IsDlgButtonChecked(dialog, IDC_STILL_JPEG) == BST_CHECKED ? "1" : "0");
            return TRUE;
        case IDC_STILL_ACCEPT:
            accept(dialog);
            return TRUE;
        // Enter sends IDOK; here it only moves to the next field, and storing needs the accept
        // button.
        case IDOK:
            SetFocus(GetNextDlgTabItem(dialog, GetFocus(), FALSE));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return CommonDlgProc(dialog, message, wParam, lParam);
        }
    case WM_DESTROY:
        WriteSetting("STV", "Taille",
                     IsDlgButtonChecked(dialog, IDC_STILL_SIZE_KEPT) == BST_CHECKED ? "1" : "0");
        RemoveAllProps(dialog);
        set_panel_enabled(TRUE);
        LockToolWindows(0);
        EndDialogTexture(dialog);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            ActiveDialog = dialog;
            SetHelpContext(2, HELP_CONTEXT, 1);
        }
        return CommonDlgProc(dialog, message, wParam, lParam);
    case WM_ERASEBKGND:
        return PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kTextureNumber);
    default:
        return CommonDlgProc(dialog, message, wParam, lParam);
    }
}
