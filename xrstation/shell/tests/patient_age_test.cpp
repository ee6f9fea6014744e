// Ages from birth-date texts on fixed local dates, their texts in the
// language library's words, and telephones as the card shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "language_code.h"
#include "patient_age.h"
#include "program_state.h"
#include "win/modules.h"
#include "win/time.h"
#include "zw/clock.h"

namespace {

class PatientAgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Modules.language) Modules.language = LoadLibrary("XRRESEN.DLL");
        ASSERT_TRUE(Modules.language);
    }
    void TearDown() override { zw::clock::use_real(); }

    // Local noon of that day, whatever the zone.
    static void stand_on(WORD year, WORD month, WORD day) {
        SYSTEMTIME local{};
        local.wYear = year;
        local.wMonth = month;
        local.wDay = day;
        local.wHour = 12;
        FILETIME local_ft{}, utc{};
        ASSERT_TRUE(SystemTimeToFileTime(&local, &local_ft));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local_ft, &utc));
        zw::clock::stand_wall_time((std::uint64_t(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
        SYSTEMTIME now{};
        GetLocalTime(&now);
        ASSERT_EQ(now.wDay, day);
    }

    static std::string age_text(const char* date) {
        char out[64];
        std::memset(out, 'x', sizeof out);
        AgeText(date, out);
        return out;
    }
};

TEST_F(PatientAgeTest, YearsAndMonthsOnFixedDays) {
    struct Case {
        WORD year, month, day;
        const char* birth;
        int years, months;
    } cases[] = {
        // The last day of the month counts as every birth day reached.
        {2026, 4, 30, "31/01/2000", 26, 3},
        {2026, 4, 29, "31/01/2000", 26, 2},
        {2026, 2, 28, "30/11/2020", 5, 3}, // 2026 is no leap year: the 28th is the last
        {2024, 2, 28, "30/11/2020", 3, 2}, // 2024 is one: the 29th is the last
        {2024, 2, 29, "30/11/2020", 3, 3},
        {2026, 3, 15, "15/03/2020", 6, 0}, // the birthday itself
        {2026, 3, 14, "15/03/2020", 5, 11},
        {2026, 1, 10, "20/12/2025", 0, 0}, // months below zero borrow a year
        {2026, 1, 10, "01/10/99", 26, 3},  // two-digit years count from 1900
        {2026, 1, 10, "01/10/1999", 26, 3},
        {2026, 1, 10, "11/02/2026", 0, 0}, // not born yet
        {2026, 1, 10, "01/01/2030", 0, 0},
        {2026, 1, 10, "", 0, 0},
        {2026, 1, 10, "01/01", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.birth) + " on " + std::to_string(c.day) + "/" +
                     std::to_string(c.month) + "/" + std::to_string(c.year));
        stand_on(c.year, c.month, c.day);
        const std::uint32_t age = PatientAge(c.birth);
        EXPECT_EQ(int(age & 0xFFFF), c.years);
        EXPECT_EQ(int(age >> 16), c.months);
    }
}

TEST_F(PatientAgeTest, TextShowsMonthsOnlyBelowThirteenYears) {
    stand_on(2026, 4, 30);
    struct Case {
        const char* birth;
        const char* text;
    } cases[] = {
        {"31/01/2020", "(6 years 3 months)"},
        {"30/04/2021", "(  5 years)"},  // no months: the years alone
        {"31/01/2000", "( 26 years)"},  // older than 12: the years alone
        {"01/12/2025", "( 4 months )"}, // no years: the months alone
        {"30/04/2026", ""},             // born today
        {"01/01/2027", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birth);
        EXPECT_EQ(age_text(c.birth), c.text);
    }
}

} // namespace

namespace {

std::string phone_shown(const char* stored, const char* post_code) {
    char out[32];
    std::memset(out, 'x', sizeof out);
    PhoneDisplayText(stored, 18, out, 23, post_code);
    return std::string(out);
}

TEST(PhoneDisplay, OldNumbersTakeTheTenDigitFormByThePostCode) {
    struct Case {
        const char* stored;
        const char* post_code;
        const char* shown;
    } cases[] = {
        {"0145678912        ", "75001", "01.45.67.89.12        "},
        {"40 12 34 56       ", "44000", "02.40.12.34.56        "},
        {"40 12 34 56       ", "     ", "__.40.12.34.56        "}, // no post code: as typed
        {"                  ", "44000", "                      "},
        // The field is read for its length only, whatever follows it.
        {"0145678912        0699999999", "75001", "01.45.67.89.12        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(phone_shown(c.stored, c.post_code), c.shown);
    }
}

} // namespace
