/*
 * Turns a patient record into an entry of fixed-width character fields that can serve as the text
 * of one list item, and turns such a text back into fields. Control characters in the record's
 * texts become blanks on the way in, because a zero byte inside a field would end the item's text
 * early. Two entries can be compared by code, social security number, practice or name, and an
 * entry can be written as a line for export.
 */
#include "patient_list_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "date_order.h"
#include "packed_date.h"
#include "patient_store.h"
#include "record_file_access.h"
#include "win/characters.h"
#include "win/locale.h"

namespace {

// Zero bytes and other control characters (names written by the suite
// end in zero bytes) become blanks, so that an entry reads as one text.
std::string without_controls(std::string_view text) {
    std::string out(text);
    // Without the cast, accented letters above 127 would be negative where char is signed, and
    // would be blanked too.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return out;
}

template <std::size_t N>
void put_left(char (&field)[N], std::string_view text) {
    // TrimmedBlanks returns a view into the temporary string, which lives until the end of this
    // statement; AlignedText has made its own copy by then.
    std::string aligned = AlignedText(TrimmedBlanks(without_controls(text)), N);
    std::memcpy(field, aligned.data(), N);
}

template <std::size_t N>
std::string_view view(const char (&field)[N]) {
    return {field, N};
}

std::string upper(std::string text) {
    CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

} // namespace

PatientListEntry PatientListEntryOf(const PatientRecord& r) {
    PatientListEntry e{};
    // Right alignment lets the bytewise comparison by code follow the numbers: 12 sorts before 105
    // because its padding blank is lower than the digit 1.
    std::string code =
        AlignedText(TrimmedBlanks(without_controls(view(r.code))), sizeof e.code, true);
    std::memcpy(e.code, code.data(), sizeof e.code);
    e.practice = static_cast<char>('0' + r.practice);
    put_left(e.title, view(r.patient.title));
    put_left(e.name, view(r.patient.name));
    put_left(e.first_name, view(r.patient.first_name));
    // A record without a birth date keeps these blanks; zero bytes left here would cut the entry's
    // text.
    std::memset(e.birth_date, ' ', sizeof e.birth_date);
    if (r.birth_date != 0) {
        // DateToLocalOrder gets a zero-terminated copy, as the entry's field holds the date's
        // characters alone.
        char date[16] = {};
        std::memcpy(date, FormatDate(r.birth_date), sizeof e.birth_date);
        DateToLocalOrder(date);
        std::memcpy(e.birth_date, date, sizeof e.birth_date);
    }
    // The number is neither trimmed nor aligned, so its characters keep their positions. The
    // record's field must be at least as long as the entry's.
    std::memcpy(e.social_security, without_controls(view(r.social_security)).data(),
                sizeof e.social_security);
    char number[16];
    const int n = std::snprintf(number, sizeof number, "%ld", static_cast<long>(r.patient.number));
    // The closing zero is copied along when it fits: number 42 takes three bytes, and the rest of
    // the field is zero already.
    std::memcpy(e.number, number, std::min<std::size_t>(n + 1, sizeof e.number));
    return e;
}

void MakePatientListEntry(PatientListEntry* entry) {
    *entry = PatientListEntryOf(CurrentPatient);
}

PatientListEntry PatientListEntryOfText(const char* text) {
    PatientListEntry e{};
    // The last byte is never copied and stays zero, and a text shorter than an entry leaves the
    // fields after its end zeroed.
    std::memcpy(&e, text, strnlen(text, sizeof e - 1));
    return e;
}

std::string NameOrderText(const PatientListEntry& e) {
    std::string first(TrimmedBlanks(view(e.first_name)));
    // The test keeps first.size() - 1 from wrapping on an empty first name.
    if (!first.empty()) {
        CharUpperBuff(first.data(), 1);
        CharLowerBuff(first.data() + 1, static_cast<DWORD>(first.size() - 1));
    }
    // The name Martin with the first name Anne gives "MARTIN ANNE", whatever the case in the
    // record.
    return upper(upper(std::string(TrimmedBlanks(view(e.name)))) + " " + first);
}

int CompareNameOrderTexts(const std::string& a, const std::string& b) {
    // CompareString answers 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL, which is
    // 2, gives the usual -1, 0 or 1.
    return CompareString(LOCALE_USER_DEFAULT, 0, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                         static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

int ComparePatientListEntries(const PatientListEntry& a, const PatientListEntry& b, int order) {
    switch (order) {
    case kOrderByCode:
        return std::memcmp(a.code, b.code, sizeof a.code);
    case kOrderBySocialSecurity:
        return std::memcmp(a.social_security, b.social_security, sizeof a.social_security);
    case kOrderByPractice:
        return static_cast<unsigned char>(a.practice) - static_cast<unsigned char>(b.practice);
    default:
        // An order that matches none of the cases above also ends up here, in name order.
        return CompareNameOrderTexts(NameOrderText(a), NameOrderText(b));
    }
}

std::string EntryField(const char* field, std::size_t size) {
    // The reading stops at a zero byte or at the field's width, so fields with and without a
    // closing zero both work.
    return std::string(TrimmedBlanks(std::string_view(field, strnlen(field, size))));
}

// A semicolon follows each field, the last one included, but name and first name share one field:
// code 12, practice 1 and Martin Anne begin the line as "12;1;Martin Anne;".
std::string ExportLine(const PatientListEntry& e) {
    return EntryField(e.code, sizeof e.code) + ";" + EntryField(&e.practice, 1) + ";" +
           EntryField(e.name, sizeof e.name) + " " + EntryField(e.first_name, sizeof e.first_name) +
           ";" + EntryField(e.birth_date, sizeof e.birth_date) + ";" +
           EntryField(e.social_security, sizeof e.social_security) + ";" +
           EntryField(e.number, sizeof e.number) + ";\r\n";
}

int FormatExportLine(const PatientListEntry* entry, LPSTR out) {
    const std::string line = ExportLine(*entry);
    // No size is passed, so `out` must have room for the whole line and its closing zero; the
    // returned length leaves that zero out.
    std::memcpy(out, line.c_str(), line.size() + 1);
    return static_cast<int>(line.size());
}
