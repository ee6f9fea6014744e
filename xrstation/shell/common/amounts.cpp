/*
 * Turns amounts held as whole hundredths into text and back, and writes byte sizes and today's
 * date. Formatting and parsing share one decimal separator, read from the Windows settings at
 * first use and kept until ForgetDecimalSeparator. FormatAmount returns a static buffer that its
 * next call overwrites.
 */
#include "amounts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text_utilities.h"
#include "win/locale.h"
#include "win/profile.h"
#include "win/time.h"

namespace {

// Zero means not looked up yet.
char g_separator = '\0';

} // namespace

char DecimalSeparator() {
    if (g_separator) return g_separator;
    // A default that no real setting would hold tells a missing entry, which gives a point, from
    // an empty one, which gives a comma.
    constexpr char kMissing[] = "\x01missing";
    char value[32] = "";
    GetProfileString("Intl", "sDecimal", kMissing, value, sizeof value);
    if (std::strcmp(value, kMissing) == 0) {
        g_separator = '.';
    } else {
        LPCSTR trimmed = TrimBlanks(value);
        g_separator = *trimmed ? *trimmed : ',';
    }
    return g_separator;
}

void ForgetDecimalSeparator() {
    g_separator = '\0';
}

LPCSTR FormatAmount(long hundredths, int width) {
    static char buffer[32];
    width = std::clamp(width, 0, 31);
    std::memset(buffer, ' ', static_cast<std::size_t>(width));
    buffer[width] = '\0';
    // An amount of zero is shown as blanks.
    if (hundredths == 0) return buffer;
    long long magnitude = std::llabs(static_cast<long long>(hundredths));
    char digits[24];
    // At least three digits leave one before the separator: 5 becomes "005", then "0,05" with a
    // comma. -1234 in width 8 gives "  -12,34".
    std::snprintf(digits, sizeof digits, "%03lld", magnitude);
    std::string text = hundredths < 0 ? "-" : "";
    std::string_view all(digits);
    text.append(all.substr(0, all.size() - 2));
    text += DecimalSeparator();
    text.append(all.substr(all.size() - 2));
    // An amount that does not fit is shown as asterisks, never as a shortened and so wrong number.
    if (text.size() > static_cast<std::size_t>(width)) {
        std::memset(buffer, '*', static_cast<std::size_t>(width));
        return buffer;
    }
    std::memcpy(buffer + width - text.size(), text.data(), text.size());
    return buffer;
}

long ParseAmount(LPCSTR text) {
    if (!text) return 0;
    char separator = DecimalSeparator();
    char head[20] = "";
    std::strncpy(head, TrimBlanks(text), 19);
    std::string number;
    const char* p = head;
    while (*p && *p != '.' && *p != separator) number += *p++;
    if (*p) ++p;
    // Exactly two decimals are appended, with 0 for a missing one: "12,5" becomes "1250" and "12"
    // becomes "1200". A third decimal is ignored.
    for (int i = 0; i < 2; ++i) {
        unsigned char c = static_cast<unsigned char>(*p);
        number += c > ' ' ? static_cast<char>(c) : '0';
        if (*p) ++p;
    }
    long long value = std::strtoll(number.c_str(), nullptr, 10);
    return static_cast<long>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}

std::string ByteSizeText(double bytes) {
    auto with_tenths = [](double units, const char* unit) {
        // Rounds to the nearest tenth: 1536 bytes are 1.5 units, so 15 tenths and "1,5 Ko ". The
        // comma here is fixed.
        auto tenths = static_cast<long long>(std::floor(units * 10.0 + 0.5));
        char text[64];
        std::snprintf(text, sizeof text, "%lld,%lld %s ", tenths / 10, tenths % 10, unit);
        return std::string(text);
    };
    if (bytes > 1048576.0) return with_tenths(bytes / 1048576.0, "Mo");
    if (bytes > 1024.0) return with_tenths(bytes / 1024.0, "Ko");
    char text[64];
    std::snprintf(text, sizeof text, "%lld octets", static_cast<long long>(bytes));
    return text;
}

int GetTodayText(int mode, LPSTR out) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (mode == 1)
        return std::snprintf(out, 11, "%02d/%02d/%4d", now.wDay, now.wMonth, now.wYear);
    if (mode != 0) return 0;
    char text[80] = "";
    int n = GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, text, sizeof text);
    if (n <= 1) return 0;
    // GetDateFormat counts the terminator, so n - 1 characters are copied and the return value is
    // the text's length.
    std::memcpy(out, text, static_cast<std::size_t>(n - 1));
    return n - 1;
}
