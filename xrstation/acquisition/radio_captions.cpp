// Caption texts of a record above an image window: tooth, date, texts and
// file name.
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "chart_state.h"
#include "date_order.h"
#include "exposure_text.h"
#include "language_code.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "text_utilities.h"
#include "tooth_numbering.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

constexpr int kNameItem = 105;
constexpr int kDateItem = 103;
constexpr int kTextsItem = 104;
constexpr int kToothItem = 406;
constexpr int kSecondItem = 106;

// Record fields may be filled to the last character without a closing zero, so the length is
// bounded by the field size.
std::string fixed(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

} // namespace

// Any output may be null and is then skipped. The others need room for 13 (date), 160 (texts) and
// 10 (name) characters; the callers here give the tooth 8. Without a list the tooth comes from the
// current selection and the other texts are empty.
void GetRadioCaptionTexts(HGLOBAL list, int index, LPSTR tooth, LPSTR date, LPSTR texts,
                          LPSTR name) {
    char tooth_text[8] = "";
    std::string date_text, texts_text, name_text;
    if (list) {
        if (RadioInfo* record = radio_records::LockRecord(list, index)) {
            name_text = fixed(record->base_name, 9);
            std::memcpy(tooth_text, record->tooth, 3);
            tooth_text[3] = 0;
            char local[13] = "";
            std::memcpy(local, record->date, 11);
            DateToLocalOrder(local);
            date_text = local;
            texts_text = std::string(TrimBlanks(fixed(record->text1, 15).c_str())) + " " +
                         fixed(record->text2, 15);
            // 15 + 1 + 15 characters can make 31, so the joined text is cut to 30.
            texts_text = TrimBlanks(texts_text.substr(0, 30).c_str());
            if ((record->panoramic || record->kind == radio_info::kKindPanoramic) &&
                !texts_text.empty()) {
                char exposure[128] = "";
                FormatExposureText(exposure, record, 0);
                texts_text += " - ";
                texts_text += exposure;
            }
            GlobalUnlock(list);
        }
    } else {
        // The selection counts from 0: quadrant 0 and tooth 2 give "13". A negative value, meaning
        // none selected, gives a blank.
        tooth_text[0] =
            SelectedTooth.quadrant >= 0 ? static_cast<char>('1' + SelectedTooth.quadrant) : ' ';
        tooth_text[1] =
            SelectedTooth.tooth >= 0 ? static_cast<char>('1' + SelectedTooth.tooth) : ' ';
        tooth_text[2] = 0;
    }
    // Turned back to counting from 0 for the lookup; a blank gives 32 - 49 = -17.
    const int quadrant = tooth_text[0] - '1', unit = tooth_text[1] - '1';
    // Milk teeth use quadrants 5 to 8, so "13" becomes "53". This comes before the US formatting,
    // which replaces the text.
    if (ToothDeciduousOffset(quadrant, unit)) tooth_text[0] = static_cast<char>(tooth_text[0] + 4);
    if (IsUsEnglish()) FormatToothText(tooth_text, tooth_text);
    if (tooth) std::strcpy(tooth, tooth_text);
    if (date) std::snprintf(date, 13, "%s", date_text.c_str());
    if (texts) std::snprintf(texts, 160, "%s", texts_text.c_str());
    if (name) std::snprintf(name, 10, "%s", name_text.c_str());
}

// A null list blanks all four items, whereas ShowRadioCaption then shows the selected tooth.
void ShowRadioCaptionIn(HWND window, HGLOBAL list, int index, int toothItem, int dateItem,
                        int textsItem, int nameItem) {
    char tooth[8] = "", date[13] = "", texts[160] = "", name[10] = "";
    if (list) GetRadioCaptionTexts(list, index, tooth, date, texts, name);
    SetDlgItemText(window, toothItem, tooth);
    SetDlgItemText(window, dateItem, date);
    SetDlgItemText(window, textsItem, texts);
    SetDlgItemText(window, nameItem, name);
}

void ShowRadioCaption(HWND window, HGLOBAL list, int index) {
    char tooth[8] = "", date[13] = "", texts[160] = "", name[10] = "";
    GetRadioCaptionTexts(list, index, tooth, date, texts, name);
    if (GetDlgItem(window, kNameItem)) SetDlgItemText(window, kNameItem, name);
    SetDlgItemText(window, kDateItem, date);
    SetDlgItemText(window, kTextsItem, texts);
    // The window's own items decide the arrangement: with a separate tooth item the second item
    // shows the file name, without one it shows the tooth.
    if (GetDlgItem(window, kToothItem)) {
        SetDlgItemText(window, kToothItem, tooth);
        SetDlgItemText(window, kSecondItem, name);
    } else {
        SetDlgItemText(window, kSecondItem, tooth);
    }
}
