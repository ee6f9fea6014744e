/*
 * Works out the local time zone and answers, for a given UTC time, whether daylight time applies
 * and what the offset is. A zone comes from a POSIX rule text or from the rule at the end of a
 * zoneinfo file; both go through the same parser and end as one TimeZoneRule. The process-wide
 * zone is settled at first use from TZ or /etc/localtime and kept under a mutex until
 * set_time_zone replaces or clears it. The offset questions work purely on the rule passed in and
 * touch no shared state.
 */
#include "zw/time_zone.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "civil_date.h"

namespace zw {

namespace {

// The 134774 days from 1601 to 1970, in units of 100 ns.
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

// A cursor over the text, which must outlive the parser as only a view is held. A method that
// fails may already have moved the cursor, so the caller has to give up rather than try another
// reading.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    bool done() const { return i_ >= s_.size(); }
    // Returning a zero byte at the end lets the digit and letter loops stop without their own
    // bounds check.
    char peek() const { return done() ? '\0' : s_[i_]; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }

    // Plain names hold letters only; the angle brackets allow digits and signs, so "<+03>-3" has
    // the name "+03". Fewer than three characters is an error.
    std::optional<std::string> name() {
        std::string out;
        if (eat('<')) {
            while (!done() && peek() != '>') out += s_[i_++];
            if (!eat('>')) return std::nullopt;
        } else {
            while (std::isalpha(static_cast<unsigned char>(peek()))) out += s_[i_++];
        }
        if (out.size() < 3) return std::nullopt;
        return out;
    }

    std::optional<int> number() {
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return std::nullopt;
        int v = 0;
        // Stopping once v reaches 100000 keeps the int from overflowing; so large a value then
        // fails the callers' range checks.
        while (std::isdigit(static_cast<unsigned char>(peek())) && v < 100000)
            v = v * 10 + (s_[i_++] - '0');
        return v;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    std::optional<int> clock_time() {
        int sign = 1;
        if (eat('-'))
            sign = -1;
        else
            eat('+');
        auto h = number();
        if (!h || *h > 167) return std::nullopt;
        int total = *h * 3600;
        if (eat(':')) {
            auto m = number();
            if (!m || *m > 59) return std::nullopt;
            total += *m * 60;
            if (eat(':')) {
                auto sec = number();
                if (!sec || *sec > 59) return std::nullopt;
                total += *sec;
            }
        }
        // The sign covers the whole sum: "-3:30" is -(10800 + 1800) = -12600.
        return sign * total;
    }

    // Reads Mm.w.d, Jn or a bare n, each with an optional /time. Without a time, the default in
    // Transition stands.
    std::optional<TimeZoneRule::Transition> transition() {
        TimeZoneRule::Transition t;
        using Form = TimeZoneRule::Transition::Form;
        if (eat('M')) {
            auto m = number();
            if (!m || !eat('.')) return std::nullopt;
            auto w = number();
            if (!w || !eat('.')) return std::nullopt;
            auto d = number();
            if (!d || *m < 1 || *m > 12 || *w < 1 || *w > 5 || *d > 6) return std::nullopt;
            t.form = Form::MonthWeekDay;
            t.month = *m;
            t.week = *w;
            t.weekday = *d;
        } else if (eat('J')) {
            auto n = number();
            if (!n || *n < 1 || *n > 365) return std::nullopt;
            t.form = Form::JulianNoLeap;
            t.day = *n;
        } else {
            auto n = number();
            if (!n || *n > 365) return std::nullopt;
            t.form = Form::DayOfYear;
            t.day = *n;
        }
        if (eat('/')) {
            auto time = clock_time();
            if (!time) return std::nullopt;
            t.time_s = *time;
        }
        return t;
    }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Seconds since 1970 of a transition's local wall-clock time in a year.
std::int64_t transition_local_seconds(const TimeZoneRule::Transition& t, std::int64_t year) {
    using Form = TimeZoneRule::Transition::Form;
    std::int64_t day;
    switch (t.form) {
    case Form::MonthWeekDay: {
        std::int64_t first = civil::days_from_civil(year, static_cast<unsigned>(t.month), 1);
        int first_weekday = static_cast<int>(civil::weekday_from_days(first));
        // Go to the first wanted weekday of the month, then add whole weeks. For M3.2.0 in 2024,
        // March 1 is a Friday (5), so (0 - 5 + 7) % 7 = 2 gives March 3, and one more week gives
        // March 10.
        day = first + (t.weekday - first_weekday + 7) % 7 + (t.week - 1) * 7;
        // Week 5 means the last one, which may overshoot: for the last Sunday of October 2024 the
        // sum lands on November 3 and steps back to October 27.
        std::int64_t last = first + civil::days_in_month(year, static_cast<unsigned>(t.month)) - 1;
        while (day > last) day -= 7;
        break;
    }
    case Form::JulianNoLeap:
        day = civil::days_from_civil(year, 1, 1) + t.day - 1;
        // The J form never counts February 29, so day 60 is March 1 in every year and needs one
        // more day in a leap year.
        if (civil::is_leap(year) && t.day >= 60) ++day;
        break;
    case Form::DayOfYear:
    default:
        // This form starts at 0 and does count February 29.
        day = civil::days_from_civil(year, 1, 1) + t.day;
        break;
    }
    return day * 86400 + t.time_s;
}

std::int64_t unix_seconds(std::uint64_t filetime) {
    return (static_cast<std::int64_t>(filetime) - static_cast<std::int64_t>(kUnixEpochAsFileTime)) /
           10000000;
}

// A relative name is looked up under TZDIR or the default directory; an absolute one is used as it
// stands. Only the rule in the file's last line is read, not its table of past changes, so that
// rule is applied to all years.
std::optional<TimeZoneRule> read_zone_file(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
    std::string path = name;
    if (name[0] != '/') {
        const char* dir = std::getenv("TZDIR");
        path = std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The version byte must be at least '2', since version 1 files have no closing rule.
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') return std::nullopt;
    // Version 2 files end with "\n<POSIX rule>\n".
    if (bytes.back() != '\n') return std::nullopt;
    // The search starts before the final newline to find the one in front of the rule. If 100
    // bytes end in "\nEST5\n", start is 94 and the text is 100 - 94 - 2 = 4 characters long.
    std::size_t start = bytes.rfind('\n', bytes.size() - 2);
    if (start == std::string::npos) return std::nullopt;
    return parse_posix_time_zone(
        std::string_view(bytes).substr(start + 1, bytes.size() - start - 2));
}

std::optional<TimeZoneRule> zone_from_text(std::string_view text) {
    // A leading colon is accepted and dropped. "UTC" has no offset, so it fails as a rule and is
    // then tried as a file name.
    if (!text.empty() && text[0] == ':') text.remove_prefix(1);
    if (auto rule = parse_posix_time_zone(text)) return rule;
    return read_zone_file(std::string(text));
}

TimeZoneRule process_zone() {
    const char* tz = std::getenv("TZ");
    std::optional<TimeZoneRule> rule =
        tz && *tz ? zone_from_text(tz) : read_zone_file("/etc/localtime");
    // If nothing can be read, a default-constructed rule is used, so callers get a zone in any
    // case.
    return rule ? *rule : TimeZoneRule{};
}

struct ZoneState {
    std::mutex mutex;
    // Null means not settled yet; current_time_zone fills it in.
    std::shared_ptr<const TimeZoneRule> zone;
};

ZoneState& zone_state() {
    static ZoneState* s = new ZoneState;
    return *s;
}

}  // namespace

// The whole text must parse. "EST5EDT,M3.2.0,M11.1.0" gives -18000 s standard and -14400 s
// daylight, with changes in March and November.
std::optional<TimeZoneRule> parse_posix_time_zone(std::string_view text) {
    Parser p(text);
    TimeZoneRule rule;
    auto std_name = p.name();
    if (!std_name) return std::nullopt;
    auto std_offset = p.clock_time();
    if (!std_offset) return std::nullopt;
    rule.standard_name = *std_name;
    rule.standard_offset_s = -*std_offset;  // POSIX counts west of Greenwich as positive
    if (p.done()) return rule;

    auto dst_name = p.name();
    if (!dst_name) return std::nullopt;
    rule.has_daylight = true;
    rule.daylight_name = *dst_name;
    // Daylight time is one hour ahead unless an offset of its own follows the name.
    rule.daylight_offset_s = rule.standard_offset_s + 3600;
    if (!p.done() && p.peek() != ',') {
        auto dst_offset = p.clock_time();
        if (!dst_offset) return std::nullopt;
        rule.daylight_offset_s = -*dst_offset;
    }
    if (p.eat(',')) {
        auto start = p.transition();
        if (!start || !p.eat(',')) return std::nullopt;
        auto end = p.transition();
        if (!end) return std::nullopt;
        rule.daylight_start = *start;
        rule.daylight_end = *end;
    } else {
        // The POSIX default: the United States rule.
        rule.daylight_start = {TimeZoneRule::Transition::Form::MonthWeekDay, 3, 2, 0, 0, 7200};
        rule.daylight_end = {TimeZoneRule::Transition::Form::MonthWeekDay, 11, 1, 0, 0, 7200};
    }
    if (!p.done()) return std::nullopt;
    return rule;
}

bool set_time_zone(std::string_view text) {
    ZoneState& s = zone_state();
    if (text.empty()) {
        std::lock_guard lock(s.mutex);
        s.zone = nullptr;
        return true;
    }
    // Parsing, which may read a file, is done before the lock is taken. On failure the previous
    // zone stays in place; an empty text clears it, so that the next use consults TZ again.
    auto rule = zone_from_text(text);
    if (!rule) return false;
    std::lock_guard lock(s.mutex);
    s.zone = std::make_shared<const TimeZoneRule>(*rule);
    return true;
}

TimeZoneRule current_time_zone() {
    ZoneState& s = zone_state();
    std::lock_guard lock(s.mutex);
    // The lock is held while the zone is read, so it is settled once even if several threads ask
    // first.
    if (!s.zone) s.zone = std::make_shared<const TimeZoneRule>(process_zone());
    return *s.zone;
}

bool is_daylight_time(const TimeZoneRule& zone, std::uint64_t utc_filetime) {
    if (!zone.has_daylight) return false;
    std::int64_t t = unix_seconds(utc_filetime);
    // Division rounds toward zero, so one is taken off for a negative remainder: one second before
    // 1970 must belong to day -1, not day 0.
    std::int64_t local_days =
        (t + zone.standard_offset_s) / 86400 - ((t + zone.standard_offset_s) % 86400 < 0);
    std::int64_t year = civil::civil_from_days(local_days).year;
    // Each change is stated in the wall time in force just before it: the start in standard time,
    // the end in daylight time. For US Eastern time in 2024, both at 02:00, that is 07:00 UTC on
    // March 10 and 06:00 UTC on November 3.
    std::int64_t start =
        transition_local_seconds(zone.daylight_start, year) - zone.standard_offset_s;
    std::int64_t end = transition_local_seconds(zone.daylight_end, year) - zone.daylight_offset_s;
    // The starting second counts as daylight time, the ending second no longer does.
    if (start < end) return t >= start && t < end;
    return !(t >= end && t < start);  // southern hemisphere: summer spans the new year
}

int utc_offset_seconds(const TimeZoneRule& zone, std::uint64_t utc_filetime) {
    return is_daylight_time(zone, utc_filetime) ? zone.daylight_offset_s : zone.standard_offset_s;
}

}  // namespace zw
