/*
 * Converts packed dates to day-first texts and back. Both formatting routines go through
 * format_into and differ in the static buffer they return; ParseDate checks the layout before it
 * reads a number.
 */
#include "packed_date.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "text_utilities.h"

namespace {

void format_into(PackedDate packed, char (&out)[16]) {
    if (packed == 0) {
        std::snprintf(out, sizeof out, "%15s", "");
        return;
    }
    // Adding 19000000 turns a date before 1900 into plain year, month and day digits: 25/12/1895
    // is stored as -48775 and becomes 18951225.
    std::int64_t b = packed < 0 ? std::int64_t{packed} + 19000000 : packed;
    std::int64_t day = (b % 10000) % 100;
    std::int64_t month = (b % 10000) / 100;
    std::int64_t year = 0;
    // Without a day or month the whole date is blanked to zeros; a positive value then shows as
    // "00/00/1900".
    if (day == 0 || month == 0)
        day = month = 0;
    else
        year = b / 10000;
    // 850314 gives year 85 and so 1985, while 19850314 already has its full year.
    if (packed >= 0 && year < 1900) year += 1900;
    char text[48];
    std::snprintf(text, sizeof text, "%2lld/%2lld/%4lld", static_cast<long long>(day),
                  static_cast<long long>(month), static_cast<long long>(year));
    std::snprintf(out, sizeof out, "%.10s", text);
    // The padding blanks become zeros: " 5/ 3/1985" turns into "05/03/1985".
    for (int i = 0; i < 10 && out[i]; ++i)
        if (out[i] != '/' && !std::isdigit(static_cast<unsigned char>(out[i]))) out[i] = '0';
}

// The leading decimal number of `text` (an optional sign, then digits).
long leading_number(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

bool is_separator(char c) {
    return std::ispunct(static_cast<unsigned char>(c)) != 0;
}

} // namespace

LPCSTR FormatDate(PackedDate date) {
    static char buffer[16];
    format_into(date, buffer);
    return buffer;
}

LPCSTR FormatDateCopy(PackedDate date) {
    static char buffer[32];
    char text[16];
    format_into(date, text);
    std::memcpy(buffer, text, sizeof text);
    return buffer;
}

PackedDate ParseDate(LPCSTR text) {
    if (!text) return 0;
    char head[11] = "";
    // Characters after the tenth are ignored.
    std::strncpy(head, text, 10);
    // Must come before the trimming, which would otherwise shorten " 5/03/1985" to nine characters
    // and have it refused.
    if (head[0] == ' ') head[0] = '0';
    std::string date = TrimBlanks(head);
    if (date.size() != 8 && date.size() != 10) return 0;
    // Birth dates arrive from the suite's link: a text whose fields are not
    // where a date keeps them is no date.
    if (!is_separator(date[2]) || !is_separator(date[5])) return 0;
    for (std::size_t i = 0; i < date.size(); ++i)
        if (i != 2 && i != 5 && !std::isdigit(static_cast<unsigned char>(date[i]))) return 0;
    long day = leading_number(date.substr(0, 2));
    long month = leading_number(date.substr(3, 2));
    long year = leading_number(date.substr(6));
    if (day <= 0 || day >= 32 || month < 1 || month > 12) return 0;
    // "14/03/85" and "14/03/1985" both give 850314; 1895 gives -5 and a negative date.
    if (year >= 100) year -= 1900;
    return static_cast<PackedDate>(year * 10000 + month * 100 + day);
}
