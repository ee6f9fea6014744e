// The card's save into the patient file and the checks around it.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "card_fields.h"
#include "card_show.h"
#include "date_order.h"
#include "dialog_items.h"
#include "language_code.h"
#include "message_boxes.h"
#include "name_case.h"
#include "namesake_chooser.h"
#include "packed_date.h"
#include "patient_card.h"
#include "patient_store.h"
#include "practice_config.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/input.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// Inserts tried before a number that keeps being taken is given up.
constexpr int kInsertTries = 16;

bool whole_name_upper() {
    return IsChinese() || IsJapanese() || IsKorean();
}

// Names in the double-byte interfaces are upper-cased in ASCII only, so
// that no byte of a double-byte character changes.
char upper(char c) {
    // The cast matters: toupper is undefined for a negative char, which bytes above 127 can be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Inserts from a copy, so anything the call writes into its buffer does not reach the current
// patient. The key buffer is loaded with the number, matching the key named in the call.
int insert_current() {
    PatientRecord record = CurrentPatient;
    WORD length = sizeof record;
    std::memcpy(ClientsKeyBuffer, &record.patient.number, sizeof record.patient.number);
    return BtrieveCall(op::kInsert, ClientsPosBlock.data(), &record, &length, ClientsKeyBuffer,
                       kPatientNumberKey);
}

// Create: insert; a number taken meanwhile moves to the next free one.
int insert_new_patient(HWND card) {
    int status = st::kSuccess;
    // A duplicate status can mean the number or the code. The next free number tells them apart:
    // if it differs from the record's, the number was taken and the insert is tried again with the
    // new one. After the last try the duplicate status is still set and is reported below the
    // loop.
    for (int tries = 0; tries < kInsertTries; ++tries) {
        status = insert_current();
        if (status != st::kDuplicateKey) break;
        const std::int32_t next = NextFreePatientNumber();
        if (next != CurrentPatient.patient.number) {
            // Compared before the number changes. If 500 was taken and 501 is free, a patient
            // paying for itself gets 501 in both fields, while one paid for by another patient
            // keeps that payer.
            const bool own_payer = CurrentPatient.payer.number == CurrentPatient.patient.number;
            CurrentPatient.patient.number = next;
            if (own_payer) CurrentPatient.payer.number = next;
            continue;
        }
        // The number is free: the code is what another patient holds.
        const std::string code(CurrentPatient.code, sizeof CurrentPatient.code);
        // Kept around the lookup so that the typed data stands, however the lookup leaves the
        // current patient.
        const PatientRecord kept = CurrentPatient;
        const bool code_free = IsPatientCodeFree(TrimmedBlanks(code));
        CurrentPatient = kept;
        if (!code_free) {
            ShowInfoMessage(card, IDS_PATIENT_CODE_TAKEN);
            return 0;
        }
        // Neither number nor code explains the duplicate, so another try would not help; the
        // status goes to the error message below.
        break;
    }
    if (status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    return 1;
}

} // namespace

// Saves the card and returns 1, or 0 when the name is blank or the write fails. A blank name
// returns before the current patient is touched. For a new patient the card is read first and the
// starting values are set afterwards.
int FinCreat(HWND card, int modify) {
    if (TrimmedBlanks(ItemText(card, IDC_CARD_NAME)).empty()) return 0;
    ReadCardFields(card, CurrentPatient, CurrentCardOptions());
    if (!modify) {
        std::uint8_t header[practice_constants::kRecordSize] = {};
        const bool read = ReadConstHeader(header) != 0;
        // An unreadable header is passed as an empty span, so the practice values become 0 and the
        // save still goes on.
        PrepareNewPatientRecord(CurrentPatient, read ? std::span<const std::uint8_t>(header)
                                                     : std::span<const std::uint8_t>());
    }
    if (modify) return _updateClient() == st::kSuccess ? 1 : 0;
    return insert_new_patient(card);
}

// Tidies the typed names, then looks for a patient with the same ones. 2 means go on with the
// record as typed, and is also the answer when no search is made or nothing is found. Only on 1
// does the current patient stay as the chooser left it.
int ConfirmNamesake(HWND card, int modify) {
    std::string name(TrimmedBlanks(ItemText(card, IDC_CARD_NAME)));
    std::string first(TrimmedBlanks(ItemText(card, IDC_CARD_FIRST_NAME)));
    if (whole_name_upper()) {
        for (char& c : name) c = upper(c);
        SetDlgItemText(card, IDC_CARD_NAME, name.c_str());
    } else if (!first.empty()) {
        // Only the first letter is raised here; the rest of the first name, and the whole last
        // name, stay as typed.
        first[0] = UpperInCodePage(first[0]);
    }
    SetDlgItemText(card, IDC_CARD_FIRST_NAME, first.c_str());
    // The tidied names are already back on the card here, so an existing patient gets them too,
    // but without a search.
    if (modify || name.empty()) return 2;

    // The lookup reads into the current patient: the new one is kept aside.
    const PatientRecord kept = CurrentPatient;
    const std::int32_t found = FindNamesake(name, first);
    CurrentPatient = kept;
    if (!found) return 2;
    // The chooser is handed only the card, so the typed names are put into the current patient,
    // padded to the full field width, before it opens.
    const std::string padded_name = AlignedText(name, sizeof CurrentPatient.patient.name);
    const std::string padded_first = AlignedText(first, sizeof CurrentPatient.patient.first_name);
    std::memcpy(CurrentPatient.patient.name, padded_name.data(), padded_name.size());
    std::memcpy(CurrentPatient.patient.first_name, padded_first.data(), padded_first.size());
    const int answer = ChooseNamesake(card);
    // Cancel and "create anyway" go on with the new patient as typed.
    if (answer != 1) CurrentPatient = kept;
    return answer;
}

// Save is possible only with both a name and a code; blanks alone count as empty.
void UpdateCardSaveButton(HWND card) {
    HWND save = GetDlgItem(card, IDC_CARD_SAVE);
    if (!save) return;
    const bool has_name = !TrimmedBlanks(ItemText(card, IDC_CARD_NAME)).empty();
    const bool has_code = !TrimmedBlanks(ItemText(card, IDC_CARD_CODE)).empty();
    const bool enable = has_name && has_code;
    // The focus moves before the button is disabled, since a disabled control that keeps the focus
    // leaves the keyboard without a target. It goes to the name if that is missing, otherwise to
    // the code.
    if (!enable && GetFocus() == save)
        SetFocus(GetDlgItem(card, has_name ? IDC_CARD_CODE : IDC_CARD_NAME));
    EnableWindow(save, enable ? TRUE : FALSE);
}

void SetCardFieldLimits(HWND card) {
    struct Limit {
        int item;
        int limit;
        bool combo;
    } const limits[] = {
        {IDC_CARD_TITLE, 3, true},
        {IDC_CARD_NAME, 20, false},
        {IDC_CARD_FIRST_NAME, 20, false},
        {IDC_CARD_CODE, 6, false},
        {IDC_CARD_PRACTICE, 1, false},
        {IDC_CARD_ADDRESS_1, 30, false},
        {IDC_CARD_ADDRESS_2, 30, false},
        {IDC_CARD_POST_CODE, 5, false},
        {IDC_CARD_CITY, 30, true},
        {IDC_CARD_PHONE_1, IsChinese() ? 28 : 22, false},
        {IDC_CARD_PHONE_2, IsChinese() ? 28 : 22, false},
        {IDC_CARD_PROFESSION, 15, false},
        {IDC_CARD_FUND, 6, true},
        {IDC_CARD_FUND_CENTRE, 5, false},
        {IDC_CARD_RANK, 1, false},
        {IDC_CARD_EXTRA_1, 10, false},
        {IDC_CARD_EXTRA_2, 10, false},
        {IDC_CARD_EXTRA_3, 10, false},
        {IDC_CARD_EXTRA_4, 8, false},
    };
    for (const Limit& l : limits) {
        // Items the card does not have are skipped.
        if (!GetDlgItem(card, l.item)) continue;
        // A combo box takes its text limit through a message of its own; the edit controls'
        // message does not apply to it.
        SendDlgItemMessage(card, l.item, l.combo ? CB_LIMITTEXT : EM_LIMITTEXT,
                           static_cast<WPARAM>(l.limit), 0);
    }
}

// Builds the opening of the number from title and birth date: "Mme" and 15 March 1985 give "2 85
// 03". A second letter M or L after the M selects 2, so "Mr" gives 1. A date that cannot be parsed
// gives an empty text.
std::string SocialSecurityStart(std::string_view title, std::string_view birth_date) {
    std::string date(birth_date);
    // Reorders the date in place, which is why it works on a copy.
    DateFromLocalOrder(date.data());
    const PackedDate packed = ParseDate(date.c_str());
    if (packed == 0) return {};
    const std::string formatted(FormatDate(packed)); // "dd/mm/yyyy"
    const bool woman = title.size() >= 2 && (title[0] == 'M' || title[0] == 'm') &&
                       std::strchr("MmLl", title[1]) != nullptr;
    std::string text;
    text += woman ? '2' : '1';
    text += ' ';
    text += formatted.substr(8, 2);
    text += ' ';
    text += formatted.substr(3, 2);
    // Blanks fill the text to 21 characters, the length SocialSecurityKeyMatches requires before
    // it checks anything.
    text.resize(21, ' ');
    return text;
}

// False only when 13 digits are present and the last two characters are not their key, a blank key
// included. A text of another length, an incomplete number or one containing letters cannot be
// checked and passes as true.
bool SocialSecurityKeyMatches(std::string_view text) {
    if (text.size() != 21) return true;
    // The number's 13 characters without the form's blanks.
    std::string digits;
    // The first 19 characters hold the 13 digits and 6 blanks; the key is in the last two.
    for (char c : text.substr(0, 19))
        if (c != ' ') digits += c;
    if (digits.size() != 13) return true;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return true;
    // The checks above leave exactly 13 digits, so the conversion cannot throw and the value fits
    // in 64 bits.
    const std::uint64_t n = std::stoull(digits);
    // The key runs from 1 to 97, never 0: a remainder of 56 gives 41, and an exact multiple of 97
    // gives 97.
    const unsigned key = static_cast<unsigned>(97 - n % 97);
    char expected[3];
    // A leading zero keeps the key at two characters: remainder 92 gives "05".
    std::snprintf(expected, sizeof expected, "%02u", key);
    return text.substr(19, 2) == expected;
}
