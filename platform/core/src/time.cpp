// Time calls of the Windows-style interface on the platform clock.
#include "win/time.h"

#include <time.h>

#include <algorithm>

#include "civil_date.h"
#include "win/errors.h"
#include "zw/clock.h"
#include "zw/codepage.h"
#include "zw/time_zone.h"

namespace {

// FILETIME counts units of 100 ns, so a millisecond holds 10000 of them.
constexpr std::uint64_t kTicksPerMs = 10000;
constexpr std::uint64_t kTicksPerDay = 86400ULL * 1000 * kTicksPerMs;
// Days between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kDays1601To1970 = 134774;

// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
std::uint64_t to_u64(const FILETIME& ft) {
    return static_cast<std::uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}

FILETIME from_u64(std::uint64_t v) {
    return {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// The tests run in order: the month must be in range before days_in_month is asked about it. Years
// from 1601 keep the day count in ticks_of from going negative, and 30827 is the last full year
// that fits in a FILETIME with its top bit clear. wDayOfWeek is not checked.
bool valid_system_time(const SYSTEMTIME& t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= zw::civil::days_in_month(t.wYear, t.wMonth) && t.wHour < 24 &&
           t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// Needs a time that passed valid_system_time. For 1601-01-02 00:00:01.500 it gets days = 1 and ms
// = 1500, so 864000000000 + 15000000 = 864015000000 ticks.
std::uint64_t ticks_of(const SYSTEMTIME& t) {
    std::int64_t days = zw::civil::days_from_civil(t.wYear, t.wMonth, t.wDay) + kDays1601To1970;
    std::uint64_t ms = ((t.wHour * 60ULL + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    return static_cast<std::uint64_t>(days) * kTicksPerDay + ms * kTicksPerMs;
}

// The reverse of ticks_of, except that anything below a millisecond is dropped, so a round trip
// can lose up to 9999 ticks. The weekday is worked out from the day count.
SYSTEMTIME system_time_of(std::uint64_t ticks) {
    std::int64_t days = static_cast<std::int64_t>(ticks / kTicksPerDay);
    std::uint64_t ms = (ticks % kTicksPerDay) / kTicksPerMs;
    zw::civil::Date d = zw::civil::civil_from_days(days - kDays1601To1970);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(d.year);
    t.wMonth = static_cast<WORD>(d.month);
    t.wDay = static_cast<WORD>(d.day);
    t.wDayOfWeek = static_cast<WORD>(zw::civil::weekday_from_days(days - kDays1601To1970));
    t.wHour = static_cast<WORD>(ms / 3600000);
    t.wMinute = static_cast<WORD>(ms / 60000 % 60);
    t.wSecond = static_cast<WORD>(ms / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(ms % 1000);
    return t;
}

// The sum is done in signed arithmetic because offsets west of Greenwich are negative; an hour is
// 36000000000 ticks.
std::uint64_t shifted(std::uint64_t ticks, std::int64_t seconds) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(ticks) + seconds * 10000000LL);
}

// The offset of local time now, which the file-time conversions use.
int current_offset_seconds() {
    return zw::utc_offset_seconds(zw::current_time_zone(), zw::clock::wall_time());
}

BOOL invalid_parameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// A bias is in minutes and is added to local time to get UTC, so its sign is the opposite of the
// rule's offsets. Bias 300 with DaylightBias -60 gives -18000 s standard and -14400 s daylight. A
// zero month in either date means no daylight time.
zw::TimeZoneRule rule_of(const TIME_ZONE_INFORMATION& tzi) {
    zw::TimeZoneRule rule;
    rule.standard_offset_s = -(tzi.Bias + tzi.StandardBias) * 60;
    rule.daylight_offset_s = -(tzi.Bias + tzi.DaylightBias) * 60;
    rule.has_daylight = tzi.DaylightDate.wMonth != 0 && tzi.StandardDate.wMonth != 0;
    // In these dates wDay is not a day of the month but the week, 1 to 5, where 5 means the last
    // one. Clamping and the remainder keep the values within what the rule accepts.
    auto transition = [](const SYSTEMTIME& d) {
        zw::TimeZoneRule::Transition t;
        t.month = d.wMonth;
        t.week = std::clamp<int>(d.wDay, 1, 5);
        t.weekday = d.wDayOfWeek % 7;
        t.time_s = (d.wHour * 60 + d.wMinute) * 60 + d.wSecond;
        return t;
    };
    rule.daylight_start = transition(tzi.DaylightDate);
    rule.daylight_end = transition(tzi.StandardDate);
    return rule;
}

// At most 31 units are copied, which leaves room for the terminator.
void copy_name(WCHAR (&out)[32], const std::string& name) {
    std::u16string wide = zw::cp1252_to_utf16(name);
    std::size_t n = std::min<std::size_t>(wide.size(), 31);
    std::copy_n(wide.begin(), n, out);
    out[n] = 0;
}

}  // namespace

DWORD GetTickCount() {
    return zw::clock::tick_count();
}

ULONGLONG GetTickCount64() {
    return zw::clock::now_ms();
}

DWORD timeGetTime() {
    return GetTickCount();
}

void Sleep(DWORD milliseconds) {
    zw::clock::sleep_ms(milliseconds);
}

void GetSystemTimeAsFileTime(LPFILETIME utc) {
    if (utc) *utc = from_u64(zw::clock::wall_time());
}

void GetSystemTime(LPSYSTEMTIME utc) {
    if (utc) *utc = system_time_of(zw::clock::wall_time());
}

void GetLocalTime(LPSYSTEMTIME local) {
    if (!local) return;
    // The clock is read once and used for both the time and its offset, so the two agree even when
    // daylight time changes at that moment.
    std::uint64_t now = zw::clock::wall_time();
    *local = system_time_of(shifted(now, zw::utc_offset_seconds(zw::current_time_zone(), now)));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME file_time) {
    if (!time || !file_time || !valid_system_time(*time)) return invalid_parameter();
    *file_time = from_u64(ticks_of(*time));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME time) {
    // A set top bit would make the 64-bit value negative when read as signed, so such times are
    // refused.
    if (!file_time || !time || (file_time->dwHighDateTime & 0x80000000u))
        return invalid_parameter();
    *time = system_time_of(to_u64(*file_time));
    return TRUE;
}

// The offset is the one in force at the moment of the call, not on the date converted: a January
// time converted in July is moved by the summer offset. SystemTimeToTzSpecificLocalTime uses the
// date's own offset instead.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    if (!utc || !local) return invalid_parameter();
    *local = from_u64(shifted(to_u64(*utc), current_offset_seconds()));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
    if (!local || !utc) return invalid_parameter();
    *utc = from_u64(shifted(to_u64(*local), -current_offset_seconds()));
    return TRUE;
}

// Both pointers must be valid; there is no null check.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    std::uint64_t x = to_u64(*a), y = to_u64(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    zw::TimeZoneRule zone = zw::current_time_zone();
    *info = {};
    // Back to minutes with the sign turned: -18000 s becomes 300. StandardBias stays 0, so
    // DaylightBias alone holds the summer difference, usually -60.
    info->Bias = -zone.standard_offset_s / 60;
    copy_name(info->StandardName, zone.standard_name);
    if (!zone.has_daylight) return TIME_ZONE_ID_UNKNOWN;
    copy_name(info->DaylightName, zone.daylight_name);
    info->DaylightBias = -(zone.daylight_offset_s - zone.standard_offset_s) / 60;
    auto date = [](const zw::TimeZoneRule::Transition& t) {
        SYSTEMTIME d{};
        // Only the month-week-day form fits this structure. The other forms leave the date zeroed,
        // and rule_of reads a zero month as no daylight time.
        if (t.form != zw::TimeZoneRule::Transition::Form::MonthWeekDay) return d;
        d.wMonth = static_cast<WORD>(t.month);
        d.wDay = static_cast<WORD>(t.week);
        d.wDayOfWeek = static_cast<WORD>(t.weekday);
        // A POSIX rule may name an hour below 0 or above 24, which SYSTEMTIME cannot hold, so the
        // time is limited to the same day.
        int time = std::clamp(t.time_s, 0, 86399);
        d.wHour = static_cast<WORD>(time / 3600);
        d.wMinute = static_cast<WORD>(time / 60 % 60);
        d.wSecond = static_cast<WORD>(time % 60);
        return d;
    };
    info->DaylightDate = date(zone.daylight_start);
    info->StandardDate = date(zone.daylight_end);
    return zw::is_daylight_time(zone, zw::clock::wall_time()) ? TIME_ZONE_ID_DAYLIGHT
                                                              : TIME_ZONE_ID_STANDARD;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local) {
    if (!utc || !local || !valid_system_time(*utc)) return invalid_parameter();
    zw::TimeZoneRule rule = zone ? rule_of(*zone) : zw::current_time_zone();
    std::uint64_t ticks = ticks_of(*utc);
    *local = system_time_of(shifted(ticks, zw::utc_offset_seconds(rule, ticks)));
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     LPSYSTEMTIME utc) {
    if (!utc || !local || !valid_system_time(*local)) return invalid_parameter();
    zw::TimeZoneRule rule = zone ? rule_of(*zone) : zw::current_time_zone();
    std::uint64_t ticks = ticks_of(*local);
    // Whether daylight time applies depends on UTC, which is not known yet, so standard time is
    // assumed first and corrected if the guess falls in summer. With offsets -18000 and -14400,
    // noon in July is guessed as 17:00 UTC and corrected to 16:00. In the hour that occurs twice
    // in autumn, the standard reading wins.
    std::uint64_t guess = shifted(ticks, -rule.standard_offset_s);
    if (zw::is_daylight_time(rule, guess)) guess = shifted(ticks, -rule.daylight_offset_s);
    *utc = system_time_of(guess);
    return TRUE;
}

// Both branches count units of 100 ns, to match the fixed frequency of 10000000 that
// QueryPerformanceFrequency reports. With a manual clock the counter moves only with that clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return invalid_parameter();
    if (zw::clock::is_manual()) {
        count->QuadPart = static_cast<LONGLONG>(zw::clock::now_ms() * kTicksPerMs);
    } else {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
    }
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return invalid_parameter();
    frequency->QuadPart = 10000000;
    return TRUE;
}
