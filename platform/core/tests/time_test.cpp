/*
 * Checks the Windows-style time calls and the zone rules beneath them against fixed dates whose
 * answers are known exactly. Dates pass through SYSTEMTIME and FILETIME, and the helpers turn a
 * FILETIME into one 64-bit number so that ticks can be compared and subtracted. Tests that depend
 * on the current moment first switch to the manual clock, then set its wall time or tick count.
 * Zone and clock are shared by the whole process, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "win/errors.h"
#include "win/time.h"
#include "zw/clock.h"
#include "zw/time_zone.h"

namespace {

// The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is undefined.
std::uint64_t value(const FILETIME& ft) {
    return static_cast<std::uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}
// The inverse of value(): 0x100000000 becomes low 0, high 1.
FILETIME filetime(std::uint64_t v) {
    return {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
// wDayOfWeek stays 0 whatever the date, so a correct weekday after a round trip must have been
// computed.
SYSTEMTIME st(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    t.wMilliseconds = ms;
    return t;
}

// POSIX offsets count westwards, so -1 means one hour ahead of UTC. Summer time runs from the last
// Sunday of March (week 5 means last), at the default 02:00, to the last Sunday of October at
// 03:00 summer time.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";

class Time : public ::testing::Test {
  protected:
    // Runs even when a failed ASSERT leaves a test early, so the next test doesn't inherit a
    // stopped clock.
    void TearDown() override {
        zw::set_time_zone("");
        zw::clock::use_real();
    }
};

TEST_F(Time, FileTimesCountHundredNanosecondsFrom1601) {
    struct Case {
        SYSTEMTIME time;
        std::uint64_t ticks;
        WORD weekday;
    };
    // The epoch row can be checked by hand: 134774 days of 86400 seconds, times 10,000,000 ticks.
    // Weekdays count from Sunday as 0.
    const Case cases[] = {
        {st(1601, 1, 1), 0, 1},                                       // a Monday
        {st(1970, 1, 1), 116444736000000000ULL, 4},                   // the Unix epoch, a Thursday
        {st(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},  // a leap day, a Tuesday
        {st(2024, 3, 31, 1, 0, 0), 133563204000000000ULL, 0},
        {st(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000ULL, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        EXPECT_EQ(value(ft), c.ticks);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.weekday);
    }
}

TEST_F(Time, InvalidFieldsAndOutOfRangeFileTimesAreRefused) {
    // Each entry breaks one limit. 1600-12-31 is a real date but lies one day before the first
    // FILETIME; 2001 has no 29 February, and 2000 has one but no 30th.
    const SYSTEMTIME bad[] = {
        st(1600, 12, 31),
        st(2001, 2, 29),
        st(2000, 2, 30),
        st(2000, 13, 1),
        st(2000, 0, 1),
        st(2000, 1, 0),
        st(2000, 4, 31),
        st(2000, 1, 1, 24),
        st(2000, 1, 1, 0, 60),
        st(2000, 1, 1, 0, 0, 60),
        st(2000, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& t : bad) {
        FILETIME ft{};
        // Cleared on each round so that the code left by the previous refusal can't satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SYSTEMTIME ignored_weekday = st(2000, 2, 29);
    // That day was a Tuesday (2); the wrong weekday must not cause a refusal.
    ignored_weekday.wDayOfWeek = 6;
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&ignored_weekday, &ft));
    // The lowest value with the top bit set, negative when read as a signed 64-bit number.
    FILETIME too_big = filetime(0x8000000000000000ULL);
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&too_big, &out));

    // a has the larger low half and b the larger high half, so comparing low halves first would
    // give the wrong order.
    FILETIME a = filetime(5), b = filetime(0x100000000ULL);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST_F(Time, PosixRulesFindDaylightSavingTransitions) {
    struct Case {
        const char* zone;
        SYSTEMTIME utc;
        int offset_minutes;
    };
    // Offsets are minutes east of UTC, the opposite sign to the zone strings. The rows sit on
    // either side of a change: New York's 02:00 EST on 10 March is 07:00 UTC, so 06:59:59 still
    // gives -300 and one second later gives -240.
    const Case cases[] = {
        {kParis, st(2024, 3, 31, 0, 59, 59), 60},
        {kParis, st(2024, 3, 31, 1, 0, 0), 120},  // 02:00 local becomes 03:00
        {kParis, st(2024, 10, 27, 0, 59, 59), 120},
        {kParis, st(2024, 10, 27, 1, 0, 0), 60},
        {kParis, st(2023, 3, 26, 1, 0, 0), 120},
        {"EST5EDT", st(2024, 3, 10, 6, 59, 59), -300},  // the POSIX default: US rule
        {"EST5EDT", st(2024, 3, 10, 7, 0, 0), -240},
        {"EST5EDT", st(2024, 11, 3, 6, 0, 0), -300},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", st(2024, 1, 15), 660},  // summer spans the new year
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", st(2024, 7, 15), 600},
        {"<+0530>-5:30", st(2024, 7, 15), 330},
        {"UTC0", st(2024, 7, 15), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.utc.wMonth << "/" << c.utc.wDay);
        auto rule = zw::parse_posix_time_zone(c.zone);
        // Stops here on a failed parse, since the rule is dereferenced below.
        ASSERT_TRUE(rule);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &ft));
        EXPECT_EQ(zw::utc_offset_seconds(*rule, value(ft)), c.offset_minutes * 60);
    }
    // Among these are a name without an offset, a month 13, a start rule without an end rule, and
    // stray trailing characters.
    for (const char* bad :
         {"", "X", "CET", "CET-1CEST,M13.1.0,M10.5.0", "CET-1CEST,M3.5.0", "CET-1junk!"})
        EXPECT_FALSE(zw::parse_posix_time_zone(bad)) << bad;
    EXPECT_FALSE(zw::set_time_zone("No/Such_Zone"));
}

TEST_F(Time, TimeZoneInformationAndSpecificLocalTime) {
    ASSERT_TRUE(zw::set_time_zone(kParis));
    zw::clock::use_manual(0);
    SYSTEMTIME july = st(2024, 7, 1, 12, 0, 0);
    FILETIME ft{};
    SystemTimeToFileTime(&july, &ft);
    zw::clock::set_wall_time(value(ft));

    TIME_ZONE_INFORMATION tzi{};
    // The answer depends on the clock, which stands in July.
    EXPECT_EQ(GetTimeZoneInformation(&tzi), static_cast<DWORD>(TIME_ZONE_ID_DAYLIGHT));
    // Bias is what is added to local time to reach UTC, so zones east of Greenwich are negative;
    // in summer both parts add up to -120.
    EXPECT_EQ(tzi.Bias, -60);
    EXPECT_EQ(tzi.StandardBias, 0);
    EXPECT_EQ(tzi.DaylightBias, -60);
    EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
    // In this form of date wDay is the week of the month, 5 meaning the last, not a day number.
    EXPECT_EQ(tzi.DaylightDate.wDay, 5);
    EXPECT_EQ(tzi.DaylightDate.wDayOfWeek, 0);
    EXPECT_EQ(tzi.DaylightDate.wHour, 2);
    EXPECT_EQ(tzi.StandardDate.wMonth, 10);
    EXPECT_EQ(tzi.StandardDate.wHour, 3);
    EXPECT_EQ(tzi.StandardName[0], u'C');

    // By the rules of each date, through an explicit zone record.
    SYSTEMTIME local{};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&tzi, &july, &local));
    EXPECT_EQ(local.wHour, 14);
    SYSTEMTIME january = st(2024, 1, 15, 12, 0, 0);
    // January gets one hour although the clock says July: the date being converted decides, not
    // the current moment.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &january, &local));
    EXPECT_EQ(local.wHour, 13);
    SYSTEMTIME utc{};
    // local still holds January's 13:00 here; GetLocalTime overwrites it further down.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&tzi, &local, &utc));
    EXPECT_EQ(utc.wHour, 12);

    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 14);
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wHour, 12);
}

TEST_F(Time, FileTimeToLocalUsesTheOffsetInEffectNow) {
    ASSERT_TRUE(zw::set_time_zone(kParis));
    zw::clock::use_manual(0);
    SYSTEMTIME july = st(2024, 7, 1, 12, 0, 0);
    FILETIME now{};
    SystemTimeToFileTime(&july, &now);
    zw::clock::set_wall_time(value(now));

    SYSTEMTIME january = st(2024, 1, 15, 8, 30, 0);
    FILETIME utc{}, local{}, back{};
    SystemTimeToFileTime(&january, &utc);
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // Two hours in ticks: 08:30 UTC becomes 10:30, where a Paris clock in January would show
    // 09:30.
    EXPECT_EQ(value(local) - value(utc), 2ULL * 3600 * 10000000)
        << "summer offset applied to a winter date";
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(value(back), value(utc)) << "the two calls undo each other";
}

TEST_F(Time, ZoneNamesComeFromTheSystemZoneFiles) {
    // Zone files are not installed on every machine, so their absence skips the test rather than
    // failing it.
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Paris"))
        GTEST_SKIP() << "no zone files";
    ASSERT_TRUE(zw::set_time_zone("Europe/Paris"));
    zw::TimeZoneRule zone = zw::current_time_zone();
    EXPECT_EQ(zone.standard_name, "CET");
    EXPECT_EQ(zone.standard_offset_s, 3600);
    EXPECT_TRUE(zone.has_daylight);
}

TEST_F(Time, TicksAndCountersFollowTheManualClock) {
    zw::clock::use_manual(1000);
    // 16 ms short of the 32-bit wrap, so the 32 ms sleep ends at 16.
    zw::clock::set_tick_count(0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    LARGE_INTEGER before{}, after{}, freq{};
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&before);
    Sleep(32);
    EXPECT_EQ(GetTickCount(), 16u) << "wraps at 2^32 ms";
    QueryPerformanceCounter(&after);
    // Multiplied before dividing, so the integer division keeps the milliseconds at whatever
    // frequency is reported.
    EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / freq.QuadPart, 32);
    // Still counts from 1000: setting the tick count did not move this reading.
    EXPECT_EQ(zw::clock::now_ms(), 1032u);

    SYSTEMTIME when = st(2010, 6, 1, 9, 0, 0);
    FILETIME ft{};
    SystemTimeToFileTime(&when, &ft);
    zw::clock::set_wall_time(value(ft));
    Sleep(1500);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ(now.wSecond, 1);
    EXPECT_EQ(now.wMilliseconds, 500);
    FILETIME now_ft{};
    GetSystemTimeAsFileTime(&now_ft);
    // Sleep moves the wall time too, at 10,000 ticks a millisecond.
    EXPECT_EQ(value(now_ft) - value(ft), 1500ULL * 10000);
}

}  // namespace
