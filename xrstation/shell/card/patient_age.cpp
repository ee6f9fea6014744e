/*
 * Works out an age from a day-first date and the local clock, and prepares ages and telephone
 * numbers for display. PatientAge packs years into the low 16 bits and months into the high 16,
 * and AgeText takes them apart to choose the wording. PhoneDisplayText stands apart from these and
 * shares no state with them.
 */
#include "patient_age.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "message_boxes.h"
#include "record_file_access.h"
#include "uikit32/numbers.h"
#include "win/time.h"
#include "xrres_ids.h"

namespace {

// The decimal number at the start of `text` (leading blanks skipped), 0 when
// there is none; read only within the text.
int NumberAt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int value = 0;
    // The cap keeps the next multiplication by ten within int however many digits follow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000);
    return value;
}

int DaysInMonth(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return year % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

} // namespace

std::uint32_t PatientAge(LPCSTR date) {
    if (!date) return 0;
    std::string_view text(date, strnlen(date, 16));
    // Day, month and year are read at offsets 0, 3 and 6, so at least one year character is
    // required.
    if (text.size() < 7) return 0;
    int year = NumberAt(text.substr(6));
    // A two-digit year belongs to the 1900s: "58" is 1958.
    if (year <= 99) year += 1900;
    const int month = NumberAt(text.substr(3, 2));
    const int day = NumberAt(text.substr(0, 2));

    SYSTEMTIME today{};
    GetLocalTime(&today);
    int years = today.wYear - year;
    // On the last day of a month any birth day counts as reached, so someone born on the 31st
    // completes a month on 30 April.
    const bool day_reached =
        today.wDay == DaysInMonth(today.wMonth, today.wYear) || today.wDay >= day;
    // Born 20/09/2015, seen on 10/03/2020: 3 - 9 - 1 is -7, which becomes 5 months, and the 5
    // years drop to 4.
    int months = today.wMonth - month - (day_reached ? 0 : 1);
    if (months < 0) {
        months += 12;
        --years;
    }
    // A birth date in the future gives 0, which AgeText shows as empty text.
    if (years < 0) return 0;
    return static_cast<std::uint32_t>(years & 0xFFFF) | (static_cast<std::uint32_t>(months) << 16);
}

void AgeText(LPCSTR date, LPSTR out) {
    const std::uint32_t age = PatientAge(date);
    const int years = static_cast<int>(age & 0xFFFF);
    const int months = static_cast<int>(age >> 16);
    std::string text;
    // Months appear beside the years only from 1 to 12 years; 13 years and 5 months shows years
    // alone, and under one year only months are shown.
    if (years >= 1 && years <= 12 && months != 0) {
        text = "(" + std::to_string(years) + " " + LanguageString(IDS_AGE_YEARS, 20) + " " +
               std::to_string(months) + " " + LanguageString(IDS_AGE_MONTHS, 20) + ")";
    } else if (years != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "(%3d ", years);
        text = number + LanguageString(IDS_AGE_YEARS, 20) + ")";
    } else if (months != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "(%2d ", months);
        text = number + LanguageString(IDS_AGE_MONTHS, 20) + " )";
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void PhoneDisplayText(LPCSTR stored, int length, LPSTR out, int out_size, LPCSTR post_code) {
    if (out_size <= 0) return;
    // A negative length is raised to 0, since converted to size_t it would become enormous.
    std::string field(stored, strnlen(stored, static_cast<std::size_t>(std::max(length, 0))));
    std::string trimmed(TrimmedBlanks(field));
    if (!IsTelTen(trimmed.c_str())) {
        // The size passed is one less than the buffer, so its last byte stays zero. If the
        // conversion fails, `trimmed` keeps the stored number.
        char ten[32] = {};
        // The conversion may write into its buffer even when it fails.
        if (TelToTen(post_code, trimmed.c_str(), ten, sizeof ten - 1) != 0)
            trimmed.assign(ten, strnlen(ten, sizeof ten));
    }
    UnpackTelTen(trimmed.c_str(), out, out_size);
}
