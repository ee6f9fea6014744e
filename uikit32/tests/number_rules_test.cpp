// 64-bit decimal texts, currency conversions and their parameters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "currency_rules.h"
#include "euro_countries.h"
#include "qw_number.h"

namespace uikit32 {
namespace {

// Checks the arithmetic under the number exports without the library or any settings. Texts become
// 64-bit values, three parameter texts become a rate and a scale, and the conversions use that
// pair in both directions, where rate old units equal scale euro cents. The expected values fix
// rounding, wrap-around and division by zero, as well as which defaults survive a missing text.
// The euro table is read row by row as input for the rates and is then searched by phone code.
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

TEST(DecimalText, ReadsAndWritesTheWholeRange) {
    struct Case {
        const char* text;
        std::uint64_t value;
        const char* digits; // written back
    } cases[] = {
        {"", 0, ""},
        {"0", 0, ""},
        {"007", 7, "7"},
        {"2850775123456", 2850775123456ULL, "2850775123456"},
        {"18446744073709551615", kAllBits, "18446744073709551615"},
        {"18446744073709551616", 0, ""}, // one past the top wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalTextValue(c.text), c.value);
        char out[24];
        // The filler shows whether the terminator was really written: zero must give an empty
        // string, not an untouched buffer. Twenty digits and the NUL fit in 24 bytes.
        std::memset(out, '#', sizeof out);
        DecimalDigits(c.value, out);
        EXPECT_STREQ(out, c.digits);
    }
    EXPECT_EQ(DecimalTextValue(nullptr), 0u);
    // Nothing is checked: a letter adds its distance from '0'.
    EXPECT_EQ(DecimalTextValue("1A"), 10u + ('A' - '0'));
    // A byte above 127 counts negative, added as an unsigned 32-bit value.
    EXPECT_EQ(DecimalTextValue("\xE9"), std::uint64_t{0xFFFFFFFFu} - 0x17 - 48 + 1);
}

TEST(DecimalText, DivisionByZero) {
    // Dividing by zero yields a value instead of a processor trap, and callers may meet that value
    // in later arithmetic.
    EXPECT_EQ(DivOrAllBits(10, 0), kAllBits);
    EXPECT_EQ(ModOrZero(10, 0), 0u);
    EXPECT_EQ(ModOrZero(DecimalTextValue("1234567890123"), 97), 86u);
}

// Amounts are hundredths on both sides. 100 centimes are 15.24 cents, so 15, while 4 centimes are
// 0.61 and round to 1. Negative amounts mirror the positive ones, so -100 gives -15.
TEST(Conversion, FrenchRateRoundsHalfUp) {
    const ConversionRate france; // 6.55957 francs per euro
    struct Case {
        std::int64_t francs;
        std::int64_t cents;
    } to_euro[] = {{655957, 100000}, {100, 15},         {0, 0}, {1, 0}, {4, 1},
                   {-100, -15},      {-655957, -100000}};
    for (const auto& c : to_euro) {
        SCOPED_TRACE(c.francs);
        EXPECT_EQ(SignedOldToEuroCents(c.francs, france), c.cents);
    }
    struct Back {
        std::int64_t cents;
        std::int64_t francs;
    } to_old[] = {{100, 656}, {100000, 655957}, {1, 7}, {-100, -656}};
    for (const auto& c : to_old) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(SignedEuroCentsToOld(c.cents, france), c.francs);
    }
    // A unit price of 110 francs at coefficient 1.5 is 25.15 euros.
    EXPECT_EQ(SignedFeeInEuroCents(150, 11000, france), 2515);
    // The coefficient is in hundredths: 150 times 11000 over 100 is 16500 centimes, or 2515 cents.
    // One negative factor makes the fee negative, two make it positive again.
    EXPECT_EQ(SignedFeeInEuroCents(150, -11000, france), -2515);
    EXPECT_EQ(SignedFeeInEuroCents(-150, -11000, france), 2515);
}

TEST(Conversion, ZeroRateDividesToAllBits) {
    ConversionRate r{0, 100000};
    // The quotient carries one extra digit for rounding, so 5 is added before dividing by 10. With
    // all bits set that addition wraps to 4, and the expected result is 0.
    EXPECT_EQ(OldToEuroCents(100, r), (kAllBits + 5) / 10);
    EXPECT_EQ(FeeInEuroCents(1, 1, r), (kAllBits + 5 + 500) / 1000000);
}

TEST(Conversion, RateFromEachEuroRow) {
    for (const EuroCountry& row : EuroCountries()) {
        SCOPED_TRACE(std::string(row.name));
        ConversionRate r =
            ConversionRateFromTexts(row.rate_digits, row.currency_digits, row.rate_decimals);
        EXPECT_EQ(r.rate, static_cast<std::uint64_t>(TextNumber(row.rate_digits)));
        std::uint64_t scale = 1;
        // A currency with two decimals counts in hundredths just as euro cents do, so only the
        // rate's decimals matter. One without decimals counts whole units and needs two more
        // powers of ten: for Italy 2 + 2, a scale of 10000.
        long exponent = TextNumber(row.rate_decimals) + (row.currency_digits == "0" ? 2 : 0);
        for (long i = 0; i < exponent; ++i) scale *= 10;
        EXPECT_EQ(r.scale, scale);
        // rate old units are scale euro cents, both ways.
        EXPECT_EQ(OldToEuroCents(r.rate, r), r.scale);
        EXPECT_EQ(EuroCentsToOld(r.scale, r), r.rate);
    }
    ConversionRate italy = ConversionRateFromTexts("193627", "0", "2");
    EXPECT_EQ(italy.scale, 10000u) << "lire have no decimals: 1936.27 lire per euro";
    EXPECT_EQ(OldToEuroCents(1936, italy), 100u);
    EXPECT_EQ(EuroCentsToOld(100, italy), 1936u);
}

// The exponent is held between 0 and 19, since 10^19 is the largest power of ten that 64 bits can
// hold. A missing rate ends the reading at once, so the "0" and "3" beside it change nothing.
TEST(Conversion, MissingAnswersKeepTheFrenchDefaults) {
    struct Case {
        const char* rate;
        const char* digits;
        const char* decimals;
        std::uint64_t want_rate, want_scale;
    } cases[] = {
        {"", "0", "3", 655957, 100000},               // no rate: stop at the defaults
        {"166386", "", "3", 166386, 1000},            // no digits: 2 assumed
        {"166386", "0", "", 166386, 100000},          // no rate decimals: scale kept
        {"166386", "2", "0", 166386, 1},              // 10^0
        {"abc", "2", "5", 0, 100000},                 // not a number: rate 0
        {"1", "2", "99", 1, 10000000000000000000ULL}, // kept a divisor
        {"1", "2", "-4", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + "/" + c.digits + "/" + c.decimals);
        ConversionRate r = ConversionRateFromTexts(c.rate, c.digits, c.decimals);
        EXPECT_EQ(r.rate, c.want_rate);
        EXPECT_EQ(r.scale, c.want_scale);
    }
}

// Decimals from 1 to 9 are accepted, because 10^9 still fits the 32-bit divisor and 10^10 does
// not.
TEST(Conversion, EuroParamsFromWinIniTexts) {
    struct Case {
        const char* rate;
        const char* decimals;
        bool ok;
        std::uint32_t want_rate, want_divisor;
    } cases[] = {
        {"655957", "5", true, 655957, 100000},
        {"1", "9", true, 1, 1000000000},
        {"655957", "1", true, 655957, 10},
        {"0", "5", false, 0, 0},
        {"", "5", false, 0, 0},
        {"655957", "", false, 0, 0},
        {"655957", "0", false, 0, 0},
        {"655957", "-2", false, 0, 0},
        {"655957", "10", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + "/" + c.decimals);
        // Seven is no expected result, so it shows that a refused pair of texts leaves both
        // outputs untouched.
        std::uint32_t rate = 7, divisor = 7;
        EXPECT_EQ(EuroParamsFromTexts(c.rate, c.decimals, rate, divisor), c.ok);
        EXPECT_EQ(rate, c.ok ? c.want_rate : 7u);
        EXPECT_EQ(divisor, c.ok ? c.want_divisor : 7u);
    }
}

TEST(EuroCountries, TwelveRowsFoundByPhoneCode) {
    EXPECT_EQ(EuroCountries().size(), 12u);
    // Comparing addresses proves that the search returns the table's own row, and that no two rows
    // share a phone code.
    for (const EuroCountry& row : EuroCountries()) EXPECT_EQ(FindEuroCountry(row.phone_code), &row);
    EXPECT_EQ(FindEuroCountry(41), nullptr);
    EXPECT_EQ(FindEuroCountry(1), nullptr);
    const EuroCountry* greece = FindEuroCountry(30);
    ASSERT_NE(greece, nullptr);
    EXPECT_EQ(EuroCountryField(*greece, 4), "\xC4\xF1\xF7");
    // Fields are numbered from 1, and a number past the last one gives an empty text instead of
    // reading beyond the row.
    EXPECT_EQ(EuroCountryField(*greece, 11), "");
    EXPECT_EQ(EuroCountryField(*FindEuroCountry(353), 6), "\xA3");
}

} // namespace
} // namespace uikit32
