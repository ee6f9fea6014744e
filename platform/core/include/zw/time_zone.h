// The time zone that local time follows: the process's (TZ, else
// /etc/localtime) unless a test sets one. Zones are kept as their current
// yearly rule, as the target system keeps them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zw {

struct TimeZoneRule {
    // When the change happens, in local wall-clock time of the old offset.
    struct Transition {
        enum class Form { MonthWeekDay, JulianNoLeap, DayOfYear };
        Form form = Form::MonthWeekDay;
        int month = 0;   // 1..12 (MonthWeekDay)
        int week = 0;    // 1..5, 5 = the last such weekday of the month
        int weekday = 0;  // 0 = Sunday
        int day = 0;     // JulianNoLeap 1..365 (never Feb 29); DayOfYear 0..365
        int time_s = 7200;
    };

    std::string standard_name = "UTC";
    std::string daylight_name;
    int standard_offset_s = 0;  // local = UTC + offset (east of Greenwich positive)
    bool has_daylight = false;
    int daylight_offset_s = 0;
    Transition daylight_start;
    Transition daylight_end;
};

// A POSIX TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3" or "EST5EDT".
std::optional<TimeZoneRule> parse_posix_time_zone(std::string_view text);

// Sets the zone of local time: a POSIX TZ rule or a zone name of the system's
// zone files ("Europe/Paris"). An empty text returns to the process's zone.
// False (and no change) when the text names no zone.
bool set_time_zone(std::string_view text);
TimeZoneRule current_time_zone();

// Whether daylight-saving time is in effect, and the offset of local time in
// seconds, at an instant given in FILETIME units (UTC).
bool is_daylight_time(const TimeZoneRule& zone, std::uint64_t utc_filetime);
int utc_offset_seconds(const TimeZoneRule& zone, std::uint64_t utc_filetime);

}  // namespace zw
