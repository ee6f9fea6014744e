/*
 * Moves one patient record between memory and the items of a window. ShowPatientFields turns the
 * fixed-width fields into text, ReadCardFields turns the items' text back into fields, and
 * ShowPatient picks the window to fill from the current patient. Both directions take a
 * CardDisplayOptions, and they have to be given the same one, because it decides whether
 * telephones and the social security number are packed or unpacked on the way. FieldText and
 * PutField are the bridge between terminated strings and fields that may fill their width with no
 * terminator.
 */
#include "card_show.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "card_fields.h"
#include "city_directory.h"
#include "date_order.h"
#include "dialog_items.h"
#include "foreign_practice.h"
#include "language_code.h"
#include "name_case.h"
#include "packed_date.h"
#include "patient_age.h"
#include "patient_photos.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "record_file_access.h"
#include "uikit32/numbers.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

constexpr int kTitleItem = 122;
constexpr int kPracticeItem = 103;
constexpr int kBirthItem = 104;
constexpr int kAgeItem = 131;
constexpr int kAddress1Item = 106;
constexpr int kAddress2Item = 107;
constexpr int kPostCodeItem = 108;
constexpr int kCityItem = 109;
constexpr int kPhone1Item = 110;
constexpr int kPhone2Item = 111;
constexpr int kCommentItem = 118;
constexpr int kSocialSecurityItem = 125;
constexpr int kRegionPostalItem = 5104;
constexpr int kPhotoItem = 500;
constexpr WORD kAddressPageProperty = 106;

// A fixed-width field as text: up to its first zero byte.
std::string FieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}
std::string Trimmed(const char* field, std::size_t size) {
    return std::string(TrimmedBlanks(FieldText(field, size)));
}

void SetText(HWND window, int item, const std::string& text) {
    SetDlgItemText(window, item, text.c_str());
}

// `text` cut or blank-padded into the field.
void PutField(char* field, std::size_t size, std::string_view text, bool right = false) {
    // The copy takes exactly `size` bytes and adds no terminator, so text as long as the field
    // leaves no zero byte in it; that is why FieldText bounds its scan.
    const std::string aligned = AlignedText(text, size, right);
    std::memcpy(field, aligned.data(), size);
}

// Flag 8 has no effect by itself: outside the French interface the numbers are shown and stored as
// they are typed.
bool TenDigitPhones(const CardDisplayOptions& options) {
    return (options.fiche_pat & 8) && IsFrance();
}

bool UpperCaseWholeName() {
    return IsChinese() || IsJapanese() || IsKorean();
}

std::string ShownPhone(const char* stored, const char* extension, const char* post_code) {
    if (IsChinese()) {
        char text[64];
        // Width and precision are both given, so the number takes exactly 18 characters and the
        // extension 10, a shorter part being padded on its left. The 28 characters and the
        // terminator fit in `text`.
        std::snprintf(text, sizeof text, "%*.*s%*.*s", 18, 18, FieldText(stored, 18).c_str(), 10,
                      10, FieldText(extension, 10).c_str());
        return std::string(TrimmedBlanks(text));
    }
    char out[32] = {};
    // Only this branch uses the post code, to complete a number that is not yet in ten-digit form.
    PhoneDisplayText(stored, 18, out, sizeof out, post_code);
    return out;
}

} // namespace

void ShowPatientFields(HWND target, const PatientRecord& r, const CardDisplayOptions& options) {
    SetText(target, kTitleItem, FieldText(r.patient.title, sizeof r.patient.title));
    SetText(target, PatientNameIds[0], Trimmed(r.patient.name, sizeof r.patient.name));
    SetText(target, PatientNameIds[1], Trimmed(r.patient.first_name, sizeof r.patient.first_name));
    SetText(target, PatientNameIds[2], Trimmed(r.code, sizeof r.code));
    char number[16];
    // At least five digits, zero-filled, then a blank: patient 42 shows as "00042 ".
    std::snprintf(number, sizeof number, "%5.5ld ", static_cast<long>(r.patient.number));
    SetText(target, PatientNameIds[3], number);

    const PackedDate birth = r.birth_date;
    // Both texts start empty, so a record without a birth date clears the two items instead of
    // leaving the previous patient's values there.
    char date[32] = {};
    char age[64] = {};
    if (birth != 0) {
        std::snprintf(date, sizeof date, "%s",
                      std::string(TrimmedBlanks(FormatDate(birth))).c_str());
        // The age reads its date day first, whatever order the user reads.
        AgeText(date, age);
        DateToLocalOrder(date);
    }
    SetText(target, kBirthItem, date);
    SetText(target, kAgeItem, age);

    const bool panel = GetDlgItem(target, kCommentItem) == nullptr;
    if (!panel) SetText(target, kCommentItem, FieldText(r.comment, sizeof r.comment));
    SetText(target, kPracticeItem, std::to_string(r.practice));

    const bool address = panel || (options.fiche_pat & 1);
    // The address items may stand on a page of their own, held in the
    // target's property 106.
    HWND page = HWND(GetProp(target, MAKEINTATOM(kAddressPageProperty)).value);
    // IsWindow fails for a null handle as well as for a destroyed page, so either case falls back
    // to the target itself.
    if (!IsWindow(page)) page = target;
    // A hidden address is written as empty text rather than skipped; otherwise the address of the
    // patient shown before would stay on screen.
    SetText(page, kAddress1Item, address ? Trimmed(r.address1, sizeof r.address1) : "");
    SetText(page, kAddress2Item, address ? Trimmed(r.address2, sizeof r.address2) : "");
    if (GetDlgItem(page, kPostCodeItem))
        SetText(page, kPostCodeItem, address ? FieldText(r.post_code, sizeof r.post_code) : "");
    SetText(page, kCityItem, address ? Trimmed(r.city, sizeof r.city) : "");

    std::string phone1, phone2;
    if (panel || (options.fiche_pat & 2)) {
        const std::string post_code = FieldText(r.post_code, sizeof r.post_code);
        if (TenDigitPhones(options)) {
            phone1 = ShownPhone(r.phone1, r.phone1_extension, post_code.c_str());
            // Compares the first two stored characters. When they match, or the first number does
            // not show as starting with a digit, the second number gets the same post-code
            // conversion as the first. When they differ, as with "01" and "06", it is only
            // unpacked, so the patient's post code is not applied to it.
            const bool same_start = std::memcmp(r.phone1, r.phone2, 2) == 0;
            const bool digit =
                !phone1.empty() && std::isdigit(static_cast<unsigned char>(phone1[0]));
            if (same_start || !digit) {
                phone2 = ShownPhone(r.phone2, r.phone2_extension, post_code.c_str());
            } else {
                const std::string stored = FieldText(r.phone2, sizeof r.phone2);
                char out[32] = {};
                UnpackTelTen(stored.c_str(), out, sizeof out);
                phone2 = out;
            }
        } else if (IsChinese()) {
            // The Chinese layout joins number and extension and ignores the post code, hence the
            // empty string.
            phone1 = ShownPhone(r.phone1, r.phone1_extension, "");
            phone2 = ShownPhone(r.phone2, r.phone2_extension, "");
        } else {
            phone1 = FieldText(r.phone1, sizeof r.phone1);
            phone2 = FieldText(r.phone2, sizeof r.phone2);
        }
    }
    SetText(target, kPhone1Item, phone1);
    SetText(target, kPhone2Item, phone2);

    const std::string social = FieldText(r.social_security, sizeof r.social_security);
    // Must follow the same option as ReadCardFields, or a packed number would be shown raw and
    // then stored wrongly.
    if (options.packed_social_security) {
        char out[64] = {};
        UnpackNumSecu(social.c_str(), out, sizeof out);
        SetText(target, kSocialSecurityItem, out);
    } else {
        SetText(target, kSocialSecurityItem, social);
    }

    // The postal half of the city entry searched for below: the plain post code, or the region and
    // postal text when the towns file is in use.
    std::string postal_entry = FieldText(r.post_code, sizeof r.post_code);
    if (UsesTownsFile()) {
        postal_entry = RegionPostalText(r);
        if (GetDlgItem(target, kRegionPostalItem)) SetText(target, kRegionPostalItem, postal_entry);
    }
    if (panel && address) {
        // The patient's own pair in the city list, when it is there.
        HWND combo = GetDlgItem(page, kCityItem);
        // Same layout as a list entry: "PARIS" is padded to 30 characters and a five-character
        // code such as "75001" follows at offset 30, 35 in all.
        const std::string entry =
            AlignedText(Trimmed(r.city, sizeof r.city), kCityNameSize) +
            AlignedText(postal_entry, static_cast<std::size_t>(PostalCodeLength()));
        const LRESULT index =
            SendMessage(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(entry.c_str()));
        // The handle is tested as well as the index, because SendMessage on a null window returns
        // 0, which would pass for the first entry. CB_SETCURSEL sends no CBN_SELCHANGE, so this
        // selection does not rewrite the items.
        if (combo && index != CB_ERR) SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
    }
}

void ReadCardFields(HWND card, PatientRecord& r, const CardDisplayOptions& options) {
    PutField(r.patient.title, sizeof r.patient.title, ItemText(card, kTitleItem));
    std::string name(TrimmedBlanks(ItemText(card, PatientNameIds[0])));
    std::string first(TrimmedBlanks(ItemText(card, PatientNameIds[1])));
    // In these three languages the whole name is capitalised and the first name is kept as typed;
    // elsewhere the name is kept and only the first letter of the first name is raised. The
    // unsigned cast matters because toupper is undefined for negative char values.
    if (UpperCaseWholeName()) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!first.empty()) {
        first[0] = UpperInCodePage(first[0]);
    }
    PutField(r.patient.name, sizeof r.patient.name, name);
    PutField(r.patient.first_name, sizeof r.patient.first_name, first);
    PutField(r.code, sizeof r.code, TrimmedBlanks(ItemText(card, PatientNameIds[2])), true);
    // Has to come after the identity fields are written, or the payer block would receive the old
    // name. The raw copy relies on both blocks having the same layout.
    if (r.patient.number == r.payer.number) std::memcpy(&r.payer, &r.patient, sizeof r.payer);

    const int practice = std::atoi(ItemText(card, kPracticeItem).c_str());
    // The field holds 16 bits, so only 1 to 65535 is accepted; empty text, "0" and "70000" all
    // become practice 1.
    r.practice = static_cast<std::uint16_t>(practice > 0 && practice < 65536 ? practice : 1);
    std::string birth = ItemText(card, kBirthItem, 31);
    // Rewrites the text in place, undoing the DateToLocalOrder of the display, before it is
    // parsed.
    DateFromLocalOrder(birth.data());
    r.birth_date = ParseDate(birth.c_str());

    GetItemFixedText(card, kAddress1Item, r.address1, sizeof r.address1);
    GetItemFixedText(card, kAddress2Item, r.address2, sizeof r.address2);
    // With the towns file, the postal text is taken from item 5104 at the end of the function
    // instead.
    if (!UsesTownsFile() && GetDlgItem(card, kPostCodeItem))
        GetItemFixedText(card, kPostCodeItem, r.post_code, sizeof r.post_code);
    GetItemFixedText(card, kCityItem, r.city, sizeof r.city);

    struct Phone {
        int item;
        char* field;
        char* extension;
    } phones[] = {{kPhone1Item, r.phone1, r.phone1_extension},
                  {kPhone2Item, r.phone2, r.phone2_extension}};
    for (const Phone& p : phones) {
        // Padding to 28 characters, 18 for the number and 10 for the extension, guarantees that
        // the fixed-size copies below stay inside the string however little was typed.
        const std::string text = AlignedText(ItemText(card, p.item), 28);
        if (TenDigitPhones(options)) {
            // One byte longer than the field and zeroed, so a terminator has room and bytes left
            // unwritten reach the record as zeros.
            char packed[19] = {};
            PackTelTen(text.c_str(), packed, sizeof packed);
            std::memcpy(p.field, packed, 18);
        } else {
            std::memcpy(p.field, text.data(), 18);
        }
        if (IsChinese()) std::memcpy(p.extension, text.data() + 18, 10);
    }

    // Cleared first so that no digit of the earlier number survives behind a shorter one.
    std::memset(r.social_security, 0, sizeof r.social_security);
    if (options.packed_social_security) {
        char packed[sizeof r.social_security + 1] = {};
        PackNumSecu(ItemText(card, kSocialSecurityItem).c_str(), packed, sizeof r.social_security);
        std::memcpy(r.social_security, packed, sizeof r.social_security);
    } else {
        GetItemFixedText(card, kSocialSecurityItem, r.social_security, sizeof r.social_security);
    }

    if (UsesTownsFile() && GetDlgItem(card, kRegionPostalItem))
        StoreRegionPostal(ItemText(card, kRegionPostalItem), r);
    std::memset(r.zeroed_972, 0, sizeof r.zeroed_972);
    r.scanner_word = 0;
}

CardDisplayOptions CurrentCardOptions() {
    // The order counts: the first value becomes `fiche_pat`, the second `packed_social_security`.
    // Prefs is read at each call, so a changed preference applies from the next display.
    return {Prefs.panel_flags, Prefs.masked_social_security};
}

int ShowPatient(HWND window) {
    HWND target = window;
    // The main window stands for its patient panel. The null test keeps a null `window` from
    // matching a main window handle that is itself null.
    if (window && window == MainWindows.main) target = PatientPanel;
    // With no target there is nothing to fill, and the result is still 1.
    if (!target) return 1;
    ShowPatientFields(target, CurrentPatient, CurrentCardOptions());
    if (GetDlgItem(target, kPhotoItem)) RefreshPhotoPanel(target);
    return 1;
}
