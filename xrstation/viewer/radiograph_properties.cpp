/*
 * Runs a modal dialog that edits the date, tooth and two texts of the record in the active pane.
 * Opening it fills the fields from the locked record; storing reads them into a private copy,
 * updates the image file from that copy and only then changes the record in memory, so a failed
 * file update leaves the record as it was. If the tooth digits changed, the copy is also entered
 * in the tooth index under its new tooth, and the pane and the other views are brought up to date.
 * The dialog keeps no record of its own: filling and storing each ask the active pane for its list
 * and index.
 */
#include "radiograph_properties.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "acquisition.h"
#include "control_library_calls.h"
#include "date_order.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "exposure_text.h"
#include "help_context.h"
#include "language_code.h"
#include "message_boxes.h"
#include "mouth_window.h"
#include "mouth_window_ids.h"
#include "pane_props.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radiograph_properties_ids.h"
#include "record_lock.h"
#include "resource_dialogs.h"
#include "shared_gdi.h"
#include "text_utilities.h"
#include "tooth_index.h"
#include "tooth_numbering.h"
#include "win/memory.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

constexpr int kTexture = 46;
constexpr int kToothPickerBitmap = 3137;
constexpr int kHelpId = 113;
// The length of both record texts, which fill their fields without a terminator. Edit limits,
// buffers and copies all rely on it.
constexpr int kTextChars = 15;

bool alive(HWND window) {
    return window && IsWindow(window);
}

// GetDlgItemText counts the terminator in its limit, hence the one added: for 2 characters it is
// given 3. Longer texts are cut, and no more than 63 characters are returned.
std::string item_text(HWND dialog, int item, int most) {
    char text[64] = "";
    GetDlgItemText(dialog, item, text, std::min<int>(most + 1, sizeof text));
    return text;
}

// A record text: up to 15 characters, blank-padded as stored.
void put_text(char (&field)[kTextChars], const std::string& text) {
    // The blanks go in first: "abc" then ends up followed by twelve of them, and nothing of the
    // old text remains.
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

// The tooth list of FDI digits: quadrant 0..3 (deciduous quadrants folded)
// and tooth 0..7, else -1 and -1 (the list without tooth).
ToothSelection index_slot(const char tooth[2]) {
    // "36" gives quadrant 2 and tooth 5. The deciduous "75" gives 6 and 4, folded to quadrant 2
    // and tooth 4. A blank, a zero byte or '0' falls below '1' and so means no tooth.
    const int quadrant = tooth[0] - '1';
    const int unit = tooth[1] - '1';
    if (quadrant < 0 || quadrant > 7 || unit < 0 || unit > 7) return {-1, -1};
    return {quadrant % 4, unit};
}

void init(HWND dialog) {
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    const int level = ControlLibrarySkinLevel();
    if (level < 0 || level > 1)
        SetItemBitmap(dialog, IDC_PROPERTIES_TOOTH_PICKER, 0, kToothPickerBitmap, Modules.bitmaps);
    SendDlgItemMessage(dialog, IDC_PROPERTIES_TOOTH, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessage(dialog, IDC_PROPERTIES_TEXT1, EM_LIMITTEXT, kTextChars, 0);
    SendDlgItemMessage(dialog, IDC_PROPERTIES_TEXT2, EM_LIMITTEXT, kTextChars, 0);
    if (IsUsEnglish()) EnableWindow(GetDlgItem(dialog, IDC_PROPERTIES_DATE), FALSE);
    HGLOBAL list;
    int index;
    // Without a record in the active pane the dialog still opens, with its fields left empty.
    if (!GetPaneRecord(GetActivePane(), &list, &index)) return;
    const RadioInfo* record = radio_records::LockRecord(list, index);
    if (!record) return;
    // The record's fields have no terminator; the zeroed, longer buffers here and below supply it.
    char date[16] = "";
    std::memcpy(date, record->date, 10);
    DateToLocalOrder(date);
    SetDlgItemText(dialog, IDC_PROPERTIES_DATE, date);
    char tooth[8] = "";
    std::memcpy(tooth, record->tooth, 2);
    if (IsUsEnglish()) FormatToothText(tooth, tooth);
    SetDlgItemText(dialog, IDC_PROPERTIES_TOOTH, tooth);
    char text[kTextChars + 1] = "";
    std::memcpy(text, record->text1, kTextChars);
    SetDlgItemText(dialog, IDC_PROPERTIES_TEXT1, TrimBlanks(text));
    std::memcpy(text, record->text2, kTextChars);
    SetDlgItemText(dialog, IDC_PROPERTIES_TEXT2, TrimBlanks(text));
    ShowExposureText(dialog, IDC_PROPERTIES_EXPOSURE, record, 1);
    GlobalUnlock(list);
}

// The record moved to the tooth of its new digits; the pane follows it.
void move_to_new_tooth(HWND pane, int index, const char old_tooth[2], HGLOBAL copy) {
    const ToothSelection from = index_slot(old_tooth);
    const auto* moved = static_cast<const RadioInfo*>(GlobalLock(copy));
    const ToothSelection to = index_slot(moved->tooth);
    GlobalUnlock(copy);
    // The entry is removed by its old tooth and index, so this has to happen while both still
    // describe it.
    RemoveFromToothIndex(from.quadrant, from.tooth, index);
    const HGLOBAL added = AddToToothIndex(to.quadrant, to.tooth, copy);
    if (added) {
        // The call returns only the list that took the record; its place there is read from
        // Context directly afterwards.
        SetPaneRecord(pane, added, Context->lastAddedIndex);
        SelectedTooth = to;
    }
    // The panoramic strip names records by list and place, which both moved.
    RebuildPanoStrip();
    InvalidateRect(pane, nullptr, TRUE);
    RefreshToothBrowserLists();
    if (alive(MainWindows.mouth))
        if (HWND chart = GetDlgItem(MainWindows.mouth, IDC_MOUTH_CHART)) InvalidateRect(chart, nullptr, TRUE);
}

// Order matters here: copy the record, edit the copy, update the file, then change the record and
// last the tooth index. Each failure before the record is written returns with the record
// unchanged.
void store(HWND dialog) {
    const HWND pane = GetActivePane();
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return;
    // The edits go to a copy: the record takes them once its file has.
    HGLOBAL copy = GlobalAlloc(GHND, radio_info::kSize);
    auto* edited = copy ? static_cast<RadioInfo*>(GlobalLock(copy)) : nullptr;
    const RadioInfo* record = edited ? radio_records::LockRecord(list, index) : nullptr;
    if (!record) {
        if (copy) GlobalFree(copy);
        return;
    }
    std::memcpy(edited, record, radio_info::kSize);
    GlobalUnlock(list);
    // Kept before the new digits overwrite them: they decide whether the tooth changed and where
    // the old index entry is.
    const char old_tooth[2] = {edited->tooth[0], edited->tooth[1]};

    char date[16] = "";
    std::snprintf(date, sizeof date, "%s", item_text(dialog, IDC_PROPERTIES_DATE, 10).c_str());
    DateFromLocalOrder(date);
    std::memcpy(edited->date, date, 10);
    const std::string tooth = ToothFieldToFdi(item_text(dialog, IDC_PROPERTIES_TOOTH, 2));
    // ToothFieldToFdi returns at least two characters even for an empty field, so two bytes can be
    // copied.
    std::memcpy(edited->tooth, tooth.c_str(), 2);
    put_text(edited->text1, item_text(dialog, IDC_PROPERTIES_TEXT1, kTextChars));
    put_text(edited->text2, item_text(dialog, IDC_PROPERTIES_TEXT2, kTextChars));
    edited->delete_mark = 0;
    edited->second_mark = 0;
    // One byte more than the field, as a name may fill it completely.
    char base[sizeof edited->base_name + 1] = "";
    std::memcpy(base, edited->base_name, sizeof edited->base_name);
    GlobalUnlock(copy);

    char path[MAX_PATH];
    if (!XrayFilePath(path, sizeof path, base, edited->jpeg_file ? ".JPG" : ".TIF") ||
        !TIFFUpdateInfoRadios(path, copy)) {
        // Rewriting the file from the image shown would store it turned or
        // filtered: the radiograph stays as it was, and the user knows.
        ShowInfoMessage(dialog, IDS_PROPERTIES_NOT_STORED);
        GlobalFree(copy);
        return;
    }
    // Only the edited fields go back, not the whole copy, so whatever else the record holds is
    // left alone.
    WriteRecord(list, index, [&](RadioInfo& r) {
        const auto* e = static_cast<const RadioInfo*>(GlobalLock(copy));
        std::memcpy(r.date, e->date, 10);
        std::memcpy(r.tooth, e->tooth, 2);
        std::memcpy(r.text1, e->text1, kTextChars);
        std::memcpy(r.text2, e->text2, kTextChars);
        r.delete_mark = 0;
        r.second_mark = 0;
        GlobalUnlock(copy);
    });
    UpdatePaneCaption(pane, list, index);
    // The copy holds the record's images and drawings with the edits: it is
    // what the new tooth's list takes.
    if (std::memcmp(old_tooth, tooth.c_str(), 2) != 0) move_to_new_tooth(pane, index, old_tooth, copy);
    GlobalFree(copy);
    // With the tooth browser open, a successful store closes the dialog; otherwise it stays open
    // for further changes.
    if (alive(Context->toothBrowserWindow)) EndDialog(dialog, 1);
}

} // namespace

// Outside US English the text is taken unchecked and filled up with zero bytes to two characters;
// "7" becomes '7' and a zero byte, which the tooth index treats as no tooth.
std::string ToothFieldToFdi(const std::string& typed) {
    if (!IsUsEnglish()) {
        std::string digits = typed.substr(0, 2);
        digits.resize(2, '\0');
        return digits;
    }
    const unsigned char first = typed.empty() ? 0 : static_cast<unsigned char>(std::toupper(typed[0]));
    // A letter counts only when it stands alone or before a blank; other text is read as a number,
    // and "A5" then reads as 0.
    const bool single_letter = first >= 'A' && first <= 'T' && (typed.size() < 2 || typed[1] == ' ');
    int fdi = 0;
    if (single_letter) {
        // Each letter is mapped to the permanent tooth in the same place, and adding 40 turns its
        // quadrant into the deciduous one. A becomes 4, FDI 15, then 55; K becomes 20, FDI 35,
        // then 75.
        const int position = first <= 'J' ? first - 'A' + 4 : first - 'K' + 20;
        fdi = UniversalToFdi(position) + 40;
    } else {
        fdi = UniversalToFdi(std::atoi(typed.c_str()));
    }
    char digits[8];
    // The remainder and the padding keep a positive value at two digits; 0 gives "00", which the
    // index takes as no tooth.
    std::snprintf(digits, sizeof digits, "%02d", fdi % 100);
    return digits;
}

INT_PTR CALLBACK RadiographPropertiesProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // Enter moves on to the next field.
            SendMessage(dialog, WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PROPERTIES_STORE:
            store(dialog);
            return TRUE;
        case IDC_PROPERTIES_TOOTH_PICKER:
            // Just one tooth picker at a time: while it exists, further clicks do nothing.
            if (!alive(Context->toothPickerWindow)) OpenToothPicker(dialog);
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetHelpContext(2, HELP_CONTEXT, kHelpId);
        break;
    case WM_ERASEBKGND:
        return PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kTexture);
    }
    // Reached by messages not answered above, and also by WM_ACTIVATE after the help context is
    // set.
    return CommonDlgProc(dialog, message, wp, lp);
}

void ShowRadiographProperties(HWND viewer) {
    ResDialogBoxParam(Modules.program, MAKEINTRESOURCE(IDD_RADIOGRAPH_PROPERTIES), viewer,
                      RadiographPropertiesProc, 0);
}
