/*
 * Checks the locale data and the formatting and comparison calls built on it. The tests pick a
 * locale either through the zw setters, which LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT then
 * resolve to, or by passing an explicit id. The small helpers info, date and time_text wrap the
 * buffer calls and return strings, so that the tables of cases can compare plain text. Texts are
 * expected in the ANSI code page, which is why accented letters and currency signs appear as
 * single escaped bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "win/errors.h"
#include "win/locale.h"
#include "zw/locale_table.h"

namespace {

// The chosen user and system locales are global to the process, so both are put back to 0 after
// each test. Without this a later test would start from the locale the previous one selected.
class Locale : public ::testing::Test {
  protected:
    void TearDown() override {
        zw::set_user_locale(LCID{0});
        zw::set_system_locale(LCID{0});
    }
};

// Reads one locale item as a string and checks the call's contract on the way: the returned count
// includes the terminating null, so "FRA" must report 4. A failed call records a test failure and
// yields an empty string, because the buffer starts zeroed.
std::string info(LCTYPE type, LCID locale = LOCALE_USER_DEFAULT) {
    char buf[128] = {};
    int n = GetLocaleInfo(locale, type, buf, sizeof buf);
    EXPECT_GT(n, 0) << "item 0x" << std::hex << type;
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size() + 1));
    return buf;
}

TEST_F(Locale, ValuesOfEachCountry) {
    struct Case {
        const char* abbrev;
        LCID lcid;
        const char* country;
        const char* decimal;
        const char* thousand;
        const char* list;
        const char* date_sep;
        const char* short_date;
        const char* currency;
        const char* idate;
        const char* language;
    };
    // Expected values are bytes of code page 1252: \x80 is the euro sign, \xA5 the yen sign and
    // \xA0 a no-break space. The idate column gives the order of the short date: 0 for month
    // first, 1 for day first, 2 for year first.
    const Case cases[] = {
        {"FRA", 0x040C, "33", ",", "\xA0", ";", "/", "dd/MM/yyyy", "\x80", "1", "French (France)"},
        {"ENU", 0x0409, "1", ".", ",", ",", "/", "M/d/yyyy", "$", "0", "English (United States)"},
        {"ENC", 0x1009, "2", ".", ",", ",", "/", "dd/MM/yyyy", "$", "1", "English (Canada)"},
        {"FRC", 0x0C0C, "2", ",", "\xA0", ";", "-", "yyyy-MM-dd", "$", "2", "French (Canada)"},
        {"FRS", 0x100C, "41", ".", "'", ";", ".", "dd.MM.yyyy", "SFr.", "1",
         "French (Switzerland)"},
        {"JPN", 0x0411, "81", ".", ",", ",", "/", "yyyy/MM/dd", "\xA5", "2", "Japanese"},
        {"ITA", 0x0410, "39", ",", ".", ";", "/", "dd/MM/yyyy", "\x80", "1", "Italian (Italy)"},
        {"ESP", 0x040A, "34", ",", ".", ";", "/", "dd/MM/yyyy", "\x80", "1", "Spanish (Spain)"},
        {"DEU", 0x0407, "49", ",", ".", ";", ".", "dd.MM.yyyy", "\x80", "1", "German (Germany)"},
        {"NLD", 0x0413, "31", ",", ".", ";", "-", "d-M-yyyy", "\x80", "1", "Dutch (Netherlands)"},
        {"PTG", 0x0816, "351", ",", ".", ";", "-", "dd-MM-yyyy", "\x80", "1",
         "Portuguese (Portugal)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abbrev);
        // ASSERT rather than EXPECT: if the abbreviation were refused, the checks below would
        // compare against the locale of the previous case.
        ASSERT_TRUE(zw::set_user_locale(c.abbrev));
        EXPECT_EQ(GetUserDefaultLCID(), c.lcid);
        EXPECT_EQ(GetUserDefaultLangID(), LANGIDFROMLCID(c.lcid));
        EXPECT_EQ(info(LOCALE_SABBREVLANGNAME), c.abbrev);
        EXPECT_EQ(info(LOCALE_SLANGUAGE), c.language);
        EXPECT_EQ(info(LOCALE_ICOUNTRY), c.country);
        EXPECT_EQ(info(LOCALE_SDECIMAL), c.decimal);
        EXPECT_EQ(info(LOCALE_STHOUSAND), c.thousand);
        EXPECT_EQ(info(LOCALE_SLIST), c.list);
        EXPECT_EQ(info(LOCALE_SDATE), c.date_sep);
        EXPECT_EQ(info(LOCALE_SSHORTDATE), c.short_date);
        EXPECT_EQ(info(LOCALE_SCURRENCY), c.currency);
        EXPECT_EQ(info(LOCALE_IDATE), c.idate);
        EXPECT_EQ(info(LOCALE_STIME), ":");
        EXPECT_EQ(info(LOCALE_SABBREVLANGNAME, c.lcid), c.abbrev) << "by explicit id too";
    }
    EXPECT_EQ(info(LOCALE_SMONTHNAME2, 0x040C), "f\xE9vrier");
    // The literal is split because a hex escape takes in every hex digit that follows; unsplit,
    // the "ce" of "cembre" would become part of \xE9. "f\xE9vrier" needs no split, as v is not a
    // hex digit.
    EXPECT_EQ(info(LOCALE_SMONTHNAME12, 0x040C), "d\xE9"
                                                 "cembre");
    EXPECT_EQ(info(LOCALE_SDAYNAME1, 0x040C), "lundi") << "day 1 is Monday";
    EXPECT_EQ(info(LOCALE_SDAYNAME7, 0x0409), "Sunday");
    EXPECT_EQ(info(LOCALE_SABBREVMONTHNAME8, 0x0409), "Aug");
    EXPECT_EQ(info(LOCALE_IDEFAULTANSICODEPAGE, 0x040C), "1252");
    EXPECT_EQ(info(LOCALE_IDEFAULTCODEPAGE, 0x040C), "850");
    // Each of the three characters of the Japanese day name has no place in code page 1252 and
    // turns into one question mark.
    EXPECT_EQ(info(LOCALE_SDAYNAME1, 0x0411), "???") << "Japanese names through the ANSI code page";
}

TEST_F(Locale, CallSemanticsOfGetLocaleInfo) {
    zw::set_user_locale(LCID{0x040C});
    char buf[8];
    // "French (France)" has 15 characters, so the size query answers 16. The 8-byte buffer used
    // next is therefore too small on purpose.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, nullptr, 0), 16)
        << "size query, with the null";
    // The last error is cleared first, so that the code read afterwards must come from the failing
    // call.
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetLocaleInfo(0x0408, LOCALE_SDECIMAL, buf, sizeof buf), 0)
        << "a locale we do not know";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    DWORD number = 0;
    // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text, and the result
    // is its size in bytes, 4, with no null counted.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&number), sizeof number),
              4);
    EXPECT_EQ(number, 33u);
    // The item's text is "040C". Parsed as hexadecimal it gives 0x040C; a decimal reading would
    // stop at the C and give 40.
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                  reinterpret_cast<LPSTR>(&number), sizeof number);
    EXPECT_EQ(number, 0x040Cu) << "language ids are hexadecimal";

    // A language with a neutral sublanguage resolves to its default country, here France for
    // French.
    EXPECT_EQ(info(LOCALE_SABBREVLANGNAME, MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL)), "FRA");
    // The LOCALE_NOUSEROVERRIDE bit and the sort id share the LCID with the language, so they must
    // be masked off before the lookup.
    EXPECT_EQ(info(LOCALE_SABBREVLANGNAME, MAKELCID(0x0C0C, SORT_DEFAULT) | LOCALE_NOUSEROVERRIDE),
              "FRC");
    // No system locale has been set in this test yet. After the next call the two differ: the user
    // locale stays French while the system one reads English.
    EXPECT_EQ(GetSystemDefaultLCID(), 0x040Cu) << "follows the user locale";
    zw::set_system_locale(LCID{0x0409});
    EXPECT_EQ(info(LOCALE_SABBREVLANGNAME, LOCALE_SYSTEM_DEFAULT), "ENU");
    // Abbreviations are matched without regard to case.
    EXPECT_EQ(zw::locale_from_abbreviation("frs"), 0x100Cu);
    EXPECT_FALSE(zw::set_user_locale("XYZ"));
}

// These locales have their own id and abbreviation, but their separators, month names and currency
// fall back to the English values. LOCALE_ILANGUAGE gives the id as four lower-case hex digits, so
// 0x041B reads "041b".
TEST_F(Locale, LanguagesKnownByNameOnlyReadEnglishOtherwise) {
    struct Case {
        const char* abbreviation;
        LCID lcid;
        const char* language;
    } cases[] = {{"RUS", 0x0419, "0419"}, {"UKR", 0x0422, "0422"}, {"PLK", 0x0415, "0415"},
                 {"CHS", 0x0804, "0804"}, {"SKY", 0x041B, "041b"}, {"HUN", 0x040E, "040e"},
                 {"CSY", 0x0405, "0405"}, {"TRK", 0x041F, "041f"}, {"LTH", 0x0427, "0427"},
                 {"KOR", 0x0412, "0412"}, {"SVE", 0x041D, "041d"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(zw::set_user_locale(c.abbreviation)) << c.abbreviation;
        EXPECT_EQ(GetUserDefaultLCID(), c.lcid) << c.abbreviation;
        EXPECT_EQ(info(LOCALE_SABBREVLANGNAME), c.abbreviation);
        EXPECT_EQ(info(LOCALE_ILANGUAGE), c.language);
        EXPECT_EQ(info(LOCALE_SDECIMAL), ".") << c.abbreviation;
        EXPECT_EQ(info(LOCALE_SMONTHNAME1), "January") << c.abbreviation;
        EXPECT_EQ(info(LOCALE_SCURRENCY), "$") << c.abbreviation;
    }
    EXPECT_FALSE(zw::set_user_locale("ELL")) << "Greek is still unknown";
}

// Formats a date given as year, month and day, or returns the last error as text so that failures
// fit in the same comparisons. wDayOfWeek stays 0, which would mean Sunday, yet the cases expect
// Monday: the weekday has to be worked out from the date itself.
std::string date(LCID locale, DWORD flags, const char* picture, WORD y, WORD m, WORD d) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = m;
    t.wDay = d;
    char buf[80] = {};
    int n = GetDateFormat(locale, flags, &t, picture, buf, sizeof buf);
    return n ? std::string(buf) : "<error " + std::to_string(GetLastError()) + ">";
}

TEST_F(Locale, DateFormatsOfLocalesAndPictures) {
    struct Case {
        LCID locale;
        DWORD flags;
        const char* picture;
        const char* expected;
    };
    // A null picture selects the locale's own format, short when no flag is given. In a picture,
    // quoted text is copied as it stands and a doubled quote inside it gives one quote, so 'It''s'
    // reads It's. The era mark gg produces nothing here, while letters that are not format marks,
    // such as xx, are copied.
    const Case cases[] = {
        // Monday 5 February 2024
        {0x040C, DATE_SHORTDATE, nullptr, "05/02/2024"},
        {0x040C, DATE_LONGDATE, nullptr, "lundi 5 f\xE9vrier 2024"},
        {0x0409, 0, nullptr, "2/5/2024"},
        {0x0409, DATE_LONGDATE, nullptr, "Monday, February 05, 2024"},
        {0x1009, DATE_LONGDATE, nullptr, "February 5, 2024"},
        {0x0C0C, DATE_SHORTDATE, nullptr, "2024-02-05"},
        {0x100C, DATE_SHORTDATE, nullptr, "05.02.2024"},
        {0x100C, DATE_LONGDATE, nullptr, "lundi, 5. f\xE9vrier 2024"},
        {0x040C, 0, "ddd d MMM yy", "lun. 5 f\xE9vr. 24"},
        {0x0409, 0, "'Date:' y/M/d", "Date: 24/2/5"},
        {0x0409, 0, "'It''s' dddd", "It's Monday"},
        {0x0409, 0, "MM-dd-yyyy, ggxx", "02-05-2024, xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(date(c.locale, c.flags, c.picture, 2024, 2, 5), c.expected)
            << (c.picture ? c.picture : "");
    // Error 1004 is ERROR_INVALID_FLAGS: a format flag excludes a picture, and the short and long
    // flags exclude each other.
    EXPECT_EQ(date(0x0409, DATE_SHORTDATE, "d", 2024, 2, 5), "<error 1004>")
        << "a picture and a format flag";
    EXPECT_EQ(date(0x0409, DATE_SHORTDATE | DATE_LONGDATE, nullptr, 2024, 2, 5), "<error 1004>");
    // 2023 is not a leap year, so 29 February is refused with 87, ERROR_INVALID_PARAMETER.
    EXPECT_EQ(date(0x0409, 0, nullptr, 2023, 2, 29), "<error 87>");
    // A null time means the current date. The year gives four digits and the null makes 5,
    // whatever the day the test runs.
    EXPECT_EQ(GetDateFormat(0x0409, 0, nullptr, "yyyy", nullptr, 0), 5) << "today, size query";
}

// Works like date for the time of day. The date fields hold a valid fixed day, so that an error
// can only come from the time.
std::string time_text(LCID locale, DWORD flags, const char* picture, WORD h, WORD m, WORD s) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 1;
    t.wDay = 1;
    t.wHour = h;
    t.wMinute = m;
    t.wSecond = s;
    char buf[80] = {};
    int n = GetTimeFormat(locale, flags, &t, picture, buf, sizeof buf);
    return n ? std::string(buf) : "<error " + std::to_string(GetLastError()) + ">";
}

TEST_F(Locale, TimeFormatsAndDroppedElements) {
    struct Case {
        LCID locale;
        DWORD flags;
        const char* picture;
        WORD h;
        const char* expected;
    };
    // Minutes and seconds are 5 and 9 in each case. On the 12-hour clock hour 0 reads 12 AM and 13
    // reads 1 PM. A dropped element takes its separator along: without seconds 1:05:09 PM becomes
    // 1:05 PM, and without the marker "tt hh:mm" loses the blank after tt too.
    const Case cases[] = {
        {0x0409, 0, nullptr, 13, "1:05:09 PM"},
        {0x0409, 0, nullptr, 0, "12:05:09 AM"},
        {0x040C, 0, nullptr, 13, "13:05:09"},
        {0x0411, 0, nullptr, 9, "9:05:09"},
        {0x0409, TIME_NOSECONDS, nullptr, 13, "1:05 PM"},
        {0x0409, TIME_NOMINUTESORSECONDS, nullptr, 13, "1 PM"},
        {0x0409, TIME_NOTIMEMARKER, nullptr, 13, "1:05:09"},
        {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, 13, "13:05:09"},
        {0x0409, 0, "hh'h'mm t", 8, "08h05 A"},
        {0x0409, 0, "tt hh:mm", 20, "PM 08:05"},
        {0x0409, TIME_NOTIMEMARKER, "tt hh:mm", 20, "08:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(time_text(c.locale, c.flags, c.picture, c.h, 5, 9), c.expected)
            << (c.picture ? c.picture : "");
    // Hours run from 0 to 23, so 24 is refused.
    EXPECT_EQ(time_text(0x0409, 0, nullptr, 24, 0, 0), "<error 87>");
}

TEST_F(Locale, CompareStringFlagsAndLengths) {
    struct Case {
        DWORD flags;
        const char* a;
        const char* b;
        int expected;
    };
    // The results are the CSTR constants, where 2 means equal; 0 is kept for failure. Lower case
    // sorts before upper case, so "ABC" is greater than "abc" until NORM_IGNORECASE removes the
    // difference.
    const Case cases[] = {
        {0, "abc", "abd", CSTR_LESS_THAN},
        {0, "ABC", "abc", CSTR_GREATER_THAN},
        {NORM_IGNORECASE, "ABC", "abc", CSTR_EQUAL},
        {0, "co-op", "coop", CSTR_GREATER_THAN},            // word sort: the hyphen weighs least
        {SORT_STRINGSORT, "co-op", "coop", CSTR_LESS_THAN}, // string sort: a symbol, before letters
        {NORM_IGNORENONSPACE, "c\xF4te", "cote", CSTR_EQUAL},
        {NORM_IGNORESYMBOLS, "a.b,c", "abc", CSTR_EQUAL},
        {NORM_IGNORECASE | NORM_IGNORENONSPACE, "\xC9LISE", "elise", CSTR_EQUAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected)
            << c.a << " " << c.b;
    // A length of 3 limits the first string to "abc", while -1 takes the second up to its null.
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, "abcdef", 3, "abc", -1), CSTR_EQUAL);
    SetLastError(0);
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0x40000000, "a", -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

} // namespace
