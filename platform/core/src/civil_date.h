// Proleptic Gregorian calendar arithmetic on day numbers, shared by the time
// conversions and the time-zone rules.
#pragma once

#include <cstdint>

namespace zw::civil {

// Days since 1970-01-01 of a calendar date (month 1..12).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years: -1 gives era -1 and year 399 of that era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The division gives the days before the month, counted from March: April is month 1, and (153
    // + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Date {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Date civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. The last day of an era, 146096, gives (146096 - 100
    // + 4 - 1) / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// 0 = Sunday.
constexpr unsigned weekday_from_days(std::int64_t z) {
    // The second form keeps the remainder from going negative: -4 is a Sunday (0), -5 a Saturday
    // (6).
    return static_cast<unsigned>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

constexpr bool is_leap(std::int64_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

constexpr unsigned days_in_month(std::int64_t y, unsigned m) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(weekday_from_days(0) == 4);  // a Thursday

}  // namespace zw::civil
