/*
 * Runs a modal dialog listing the current patient's images and imports the chosen one as the
 * photo. ChoosePatientPhoto passes a buffer on its stack to on_init, which keeps it in
 * chosen_path; on OK, take_selection turns the selected list item into a file path there, and end
 * closes the dialog. Only a result of 1 leads to the import. The list items carry references that
 * are freed before each refill and before closing. Messages not handled here go to
 * ManagerDlgCommon.
 */
#include "photo_chooser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "image_managers.h"
#include "list_item_refs.h"
#include "message_boxes.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "photo_records.h"
#include "program_state.h"
#include "radio_lists.h"
#include "radio_paths.h"
#include "radio_records.h"
#include "shared_gdi.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr int kChooserTexture = 33;
constexpr int kPhotoFont = 2;
// Items of the image manager's layout that the chooser does without.
constexpr int kManagerItems[] = {-1,
                                 IDC_MANAGER_EXPORT,
                                 IDC_MANAGER_CLEAR_MARKS,
                                 IDC_MANAGER_KEEP,
                                 IDC_MANAGER_DELETE,
                                 IDC_MANAGER_ARCHIVE};

// The buffer of the chooser that is open (it is modal: one at a time).
char* chosen_path = nullptr;

HWND image_list(HWND dialog) {
    return GetDlgItem(dialog, IDC_PHOTO_IMAGES);
}

void fill(HWND dialog, int by_number) {
    HWND list = image_list(dialog);
    // The old items' references are released while the list still holds them; after refilling they
    // could no longer be reached.
    FreeListItemRefs(list);
    FillImageList(list, by_number, 0, 0);
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

int text_height(HFONT font) {
    HDC dc = GetDC(HWND());
    // Without a font the device context's own one is measured.
    HGDIOBJ previous = font ? SelectObject(dc, font) : HGDIOBJ();
    SIZE size{};
    GetTextExtentPoint32(dc, "1", 1, &size);
    if (previous) SelectObject(dc, previous);
    ReleaseDC(HWND(), dc);
    return size.cy;
}

void set_text(HWND dialog, int item, UINT id) {
    const std::string text = LanguageString(id, 80);
    // Item 0 stands for the dialog's caption.
    if (item)
        SetDlgItemText(dialog, item, text.c_str());
    else
        SetWindowText(dialog, text.c_str());
}

void on_init(HWND dialog, LPARAM buffer) {
    HFONT font = SharedGdi.fonts[kPhotoFont];
    const int height = text_height(font);
    ApplyDialogFonts(dialog, font);
    CheckRadioButton(dialog, IDC_PHOTO_BY_NUMBER, IDC_PHOTO_BY_DATE, IDC_PHOTO_BY_DATE);
    HWND list = image_list(dialog);
    // Each row is the text height plus 104 pixels: a 16-pixel font gives 120.
    SendMessage(list, LB_SETITEMHEIGHT, 0, height + 104);
    SwitchPatientImages(CurrentPatient.patient.number);
    fill(dialog, 0);
    // With a single image there is no order to choose, so both sort buttons are disabled.
    if (SendMessage(list, LB_GETCOUNT, 0, 0) == 1) {
        EnableWindow(GetDlgItem(dialog, IDC_PHOTO_BY_NUMBER), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_PHOTO_BY_DATE), FALSE);
    }
    chosen_path = reinterpret_cast<char*>(buffer);
    // GetDlgItem returns one child at a time and several may share an identifier, as with -1, so
    // the search repeats until none is left.
    for (int item : kManagerItems)
        while (HWND child = GetDlgItem(dialog, item)) DestroyWindow(child);
    set_text(dialog, 0, IDS_PHOTO_CHOOSER_CAPTION);
    set_text(dialog, IDOK, IDS_PHOTO_CHOOSER_OK);
    set_text(dialog, IDCANCEL, IDS_PHOTO_CHOOSER_CANCEL);
    SetFocus(list);
}

// The selected image's file path into the buffer; false without a selection.
bool take_selection(HWND dialog) {
    HWND list = image_list(dialog);
    const LRESULT selected = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return false;
    const auto data = static_cast<std::uint32_t>(SendMessage(list, LB_GETITEMDATA, selected, 0));
    // An item without data, or a failed query, counts as no selection.
    if (data == 0 || data == static_cast<std::uint32_t>(LB_ERR)) return false;
    HGLOBAL records{};
    int index = 0;
    GetListItemRef(HGLOBAL(data), &records, &index);
    RadioInfo* record = records ? radio_records::LockRecord(records, index) : nullptr;
    if (!record) return false;
    // The extra zero byte terminates the name even when it fills the whole record field.
    char base[sizeof record->base_name + 1] = {};
    std::memcpy(base, record->base_name, sizeof record->base_name);
    // Copied out now because the record must not be read after the unlock.
    const bool jpeg = record->jpeg_file != 0;
    GlobalUnlock(records);
    char extension[5] = ".TIF";
    // Four characters replace the default, a dot and three letters; the fifth byte stays zero and
    // ends the string.
    if (Context && Context->fileExtension[0] == '.')
        std::memcpy(extension, Context->fileExtension, 4);
    char path[kPhotoPathSize] = {};
    if (!ImageFilePath(path, sizeof path, base, extension)) return false;
    if (jpeg) {
        const std::size_t length = std::strlen(path);
        // Only the last three letters change: a path ending in "12.TIF" then ends in "12.JPG".
        if (length >= 3) std::memcpy(path + length - 3, "JPG", 3);
    }
    if (!chosen_path) return false;
    std::snprintf(chosen_path, kPhotoPathSize, "%s", path);
    return true;
}

void end(HWND dialog, INT_PTR result) {
    // The references are freed while the list box still exists.
    FreeListItemRefs(image_list(dialog));
    // The buffer lives on ChoosePatientPhoto's stack, so the pointer must not outlast the dialog.
    chosen_path = nullptr;
    EndDialog(dialog, result);
}

void on_command(HWND dialog, int item, int code) {
    switch (item) {
    case IDOK:
        // OK without a usable selection ends with 0, just like Cancel.
        end(dialog, take_selection(dialog) ? 1 : 0);
        break;
    case IDCANCEL:
        end(dialog, 0);
        break;
    case IDC_PHOTO_IMAGES:
        // A double click takes the same path as the OK button.
        if (code == LBN_DBLCLK) on_command(dialog, IDOK, BN_CLICKED);
        break;
    case IDC_PHOTO_BY_NUMBER:
    case IDC_PHOTO_BY_DATE:
        fill(dialog, item == IDC_PHOTO_BY_NUMBER ? 1 : 0);
        SetFocus(image_list(dialog));
        break;
    }
}

} // namespace

INT_PTR CALLBACK PhotoChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog, lParam);
        // FALSE tells Windows to keep the focus that on_init gave to the list.
        return FALSE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wParam)), kChooserTexture);
        return TRUE;
    case WM_DRAWITEM:
        DrawImageListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ACTIVATE:
        // Answered here so that ManagerDlgCommon does not see activation.
        return 0;
    }
    return ManagerDlgCommon(dialog, message, wParam, lParam);
}

int ChoosePatientPhoto(HWND window) {
    // Read before the dialog opens, so the import goes to the patient for whom it was opened.
    const long patient = CurrentPatient.patient.number;
    if (patient == 0) return 0;
    char path[kPhotoPathSize] = {};
    const INT_PTR result = DialogBoxParam(Modules.language, MAKEINTRESOURCE(IDD_PHOTO_CHOOSER),
                                          window, PhotoChooserProc, reinterpret_cast<LPARAM>(path));
    // DialogBoxParam returns -1 when the dialog cannot be created; that value reaches the caller
    // and nothing is imported.
    if (result == 1) {
        const std::string recorded = PhotoPathForRecord(path);
        ImportPhotoFile(patient, recorded.c_str());
    }
    return static_cast<int>(result);
}
