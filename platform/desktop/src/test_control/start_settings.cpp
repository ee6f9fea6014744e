/*
 * Reads a test's settings from environment variables and applies them while static objects are
 * being initialised, so the program itself makes no call for it. The screen and time texts go
 * through strict parsers that consume them from the left and refuse leftovers; a bad value is
 * logged and the remaining settings are still applied. The control channel is not started here,
 * only asked about through control_requested.
 */
#include "start_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "answer_script.h"
#include "desktop_log.h"
#include "zw/clock.h"
#include "zw/gdi_surface.h"
#include "zw/test_input.h"
#include "zw/time_zone.h"

namespace zw::control {

namespace {

// Reads an unsigned number at the front of `text` and removes it.
bool take_number(std::string_view& text, int& value, std::size_t digits = 0) {
    // from_chars accepts a minus sign for an int, hence the test for '-'. That test comes last
    // because an empty text has already failed by then and text[0] is not touched. With `digits`
    // given, the run must have exactly that length.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    std::size_t used = static_cast<std::size_t>(end - text.data());
    if (error != std::errc() || used == 0 || (digits && used != digits) || text[0] == '-')
        return false;
    text.remove_prefix(used);
    return true;
}

bool take(std::string_view& text, char c) {
    if (text.empty() || text[0] != c) return false;
    text.remove_prefix(1);
    return true;
}

// Days from 1601-01-01 (the FILETIME epoch) to a date of the Gregorian calendar.
std::int64_t days_from_1601(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the very end of a year; January and
    // February belong to the year before.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t m = month > 2 ? month - 3 : month + 9;
    // The fraction gives the days before month m, counted from March as 0: April is (153 + 2) / 5
    // = 31.
    std::int64_t doy = (153 * m + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t days_from_1970 = era * 146097 + doe - 719468;
    // Check with 1601-01-01: era 4, day 306 of its first year, so 584388 + 306 - 719468 = -134774,
    // and the sum is 0.
    return days_from_1970 + 134774;
}

bool valid_date(int y, int m, int d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes the table. February has 29 days there, and the leap
    // rule below then refuses the 29th in a common year such as 1900.
    if (y < 1601 || y > 30827 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m != 2 || d <= 28 || leap;
}

int local_offset(std::uint64_t utc) {
    return zw::utc_offset_seconds(zw::current_time_zone(), utc);
}

// A variable set to the empty text counts as not set.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool apply_start_settings() {
    if (const char* v = env("ZENLA_TEST_SCREEN")) {
        if (auto s = parse_screen_setting(v))
            zw::test::set_screen(s->width, s->height, s->bits_per_pixel);
        else
            zw::desktop::log_line("ZENLA_TEST_SCREEN=%s is not WIDTHxHEIGHTxBITS (640x480 to "
                                  "1600x1200; 8, 16, 24 or 32 bits): left out",
                                  v);
    }
    if (const char* v = env("ZENLA_TEST_FONT"); v && std::strcmp(v, "0") != 0)
        zw::gdi::use_test_font(true);
    if (const char* v = env("ZENLA_TEST_WALL_TIME")) {
        if (auto t = parse_wall_time(v, local_offset))
            zw::clock::stand_wall_time(*t);
        else
            zw::desktop::log_line("ZENLA_TEST_WALL_TIME=%s is not YYYY-MM-DD HH:MM:SS: left out",
                                  v);
    }
    const char* answers = env("ZENLA_TEST_ANSWERS");
    const char* log = env("ZENLA_TEST_LOG");
    const char* beeps = env("ZENLA_TEST_LOG_BEEPS");
    // Either file is enough to install the script; the beep setting has no effect without one of
    // them.
    if (answers || log)
        install_answer_script(answers ? answers : "", log ? log : "",
                              beeps && std::strcmp(beeps, "0") != 0);
    return true;
}

// The constant exists for the side effect of its initialiser; the function returns a value only to
// make that possible.
const bool g_applied = apply_start_settings();

} // namespace

std::optional<ScreenSetting> parse_screen_setting(std::string_view text) {
    ScreenSetting s;
    if (!take_number(text, s.width) || !take(text, 'x') || !take_number(text, s.height) ||
        !take(text, 'x') || !take_number(text, s.bits_per_pixel) || !text.empty())
        return std::nullopt;
    bool depth = s.bits_per_pixel == 8 || s.bits_per_pixel == 16 || s.bits_per_pixel == 24 ||
                 s.bits_per_pixel == 32;
    if (!depth || s.width < 640 || s.width > 1600 || s.height < 480 || s.height > 1200)
        return std::nullopt;
    return s;
}

std::optional<std::uint64_t> parse_wall_time(std::string_view text,
                                             int (*utc_offset)(std::uint64_t)) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The digit counts are exact: "2026-3-14" is refused for its one-digit month.
    if (!take_number(text, y, 4) || !take(text, '-') || !take_number(text, mo, 2) ||
        !take(text, '-') || !take_number(text, d, 2) || !(take(text, ' ') || take(text, 'T')) ||
        !take_number(text, h, 2) || !take(text, ':') || !take_number(text, mi, 2) ||
        !take(text, ':') || !take_number(text, s, 2))
        return std::nullopt;
    bool utc = take(text, 'Z');
    if (!text.empty() || !valid_date(y, mo, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    constexpr std::int64_t kPerSecond = 10000000;
    std::int64_t seconds = days_from_1601(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    if (!utc && utc_offset) {
        // The offset at the local time taken as UTC, then again at the
        // instant that gives (right away from daylight-saving changes).
        std::int64_t guess = seconds - utc_offset(static_cast<std::uint64_t>(seconds * kPerSecond));
        // The second offset is taken from the original seconds, not from the guess. At a steady
        // 3600, local 09:30 gives the guess 08:30 and again 08:30 as the result.
        seconds -= utc_offset(static_cast<std::uint64_t>(guess * kPerSecond));
    }
    // Early on the first day of 1601 a zone ahead of UTC leads below zero, which an unsigned
    // FILETIME cannot hold.
    if (seconds < 0) return std::nullopt;
    return static_cast<std::uint64_t>(seconds) * kPerSecond;
}

bool control_requested() {
    const char* v = env("ZENLA_TEST_CONTROL");
    return v && std::strcmp(v, "0") != 0;
}

} // namespace zw::control
