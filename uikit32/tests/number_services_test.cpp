// The number exports as programs call them: 64-bit arithmetic, currency
// answers from the practice's settings, the euro table and the user locale,
// social-security forms by language, and the per-thread string buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library_fixture.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "zw/intl_settings.h"
#include "zw/locale_table.h"

namespace uikit32::test {
namespace {

// Drives the library's number exports as a calling program would, with a real settings file,
// WIN.INI entries and a chosen user locale. Currency answers come from the practice's section, the
// euro table or the locale, and the conversions then use the parameters found. Some answers are
// kept after the first call, so a test that changes a setting must call ResetNumberServices before
// it expects the new value. The remaining tests cover ordinals, 64-bit limits, social-security
// forms and the string buffer that belongs to each thread.
constexpr char kCabinet[] = "C:\\DATAS\\CABINET0.INI";

// Every test starts as a French user with no practice file and nothing remembered from the test
// before.
class NumberServicesTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        CreateDirectory("C:\\DATAS", nullptr);
        // The practice file is looked up under this folder, so the path has to be set before any
        // currency call.
        ASSERT_TRUE(SetCommonDataPath("C:\\DATAS"));
        DeleteFile(kCabinet);
        UseLocale("FRA");
    }
    void TearDown() override {
        DeleteFile(kCabinet);
        // A null key deletes the whole section, which removes both euro entries at once.
        WriteProfileString("Zenla", nullptr, nullptr);
        zw::set_user_locale(LCID{0});
        // Comes after the locale is put back, so that nothing remembered under the test's locale
        // reaches the next one.
        ResetNumberServices();
        LibraryTest::TearDown();
    }
    // A new process under this user locale.
    static void UseLocale(const char* abbreviation) {
        ASSERT_TRUE(zw::set_user_locale(abbreviation));
        // The order matters: the reset drops answers worked out under the previous locale, and the
        // next call reads the new one.
        ResetNumberServices();
    }
    static void Put(const char* section, const char* key, const char* value) {
        WritePrivateProfileString(section, key, value, kCabinet);
    }
    // Returns the text and, on request, the export's own result, because the two do not always
    // agree in length.
    static std::string Param(int kind, int* result = nullptr) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        // Keeps the buffer a valid string even if the export writes nothing; the text would then
        // be a run of filler characters.
        buf[63] = '\0';
        int n = ZwGetCurrencyParams(kind, buf, sizeof buf);
        if (result) *result = n;
        return buf;
    }
};

QwNumber Qw(std::uint64_t v) {
    return {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
std::uint64_t Value(const QwNumber& q) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t{q.high} << 32) | q.low;
}

TEST_F(NumberServicesTest, ExportsAreFoundByOrdinal) {
    struct Export {
        int ordinal;
        const char* name;
        const void* address;
    } exports[] = {
        {17, "PackNumSecu", (void*)&PackNumSecu},
        {18, "UnpackNumSecu", (void*)&UnpackNumSecu},
        {19, "TelToTen", (void*)&TelToTen},
        {20, "PackTelTen", (void*)&PackTelTen},
        {21, "UnpackTelTen", (void*)&UnpackTelTen},
        {22, "IsTelTen", (void*)&IsTelTen},
        {100, "asc_to_qw", (void*)&asc_to_qw},
        {101, "qw_to_asc", (void*)&qw_to_asc},
        {102, "qw_mod", (void*)&qw_mod},
        {103, "qw_div", (void*)&qw_div},
        {104, "qw_mul", (void*)&qw_mul},
        {105, "qw_sub", (void*)&qw_sub},
        {106, "qw_add", (void*)&qw_add},
        {107, "dw_multi", (void*)&dw_multi},
        {108, "dw_multidiv", (void*)&dw_multidiv},
        {109, "strtrim", (void*)&strtrim},
        {150, "GetEuroParams", (void*)&GetEuroParams},
        {151, "EuroEnFranc", (void*)&EuroEnFranc},
        {152, "FrancEnEuro", (void*)&FrancEnEuro},
        {153, "CalcMontantActeEnEuro", (void*)&CalcMontantActeEnEuro},
        {154, "ZwGetCurrencyParams", (void*)&ZwGetCurrencyParams},
        {155, "IsCountryInEuroZone", (void*)&IsCountryInEuroZone},
        {156, "QWFrancEnEuro", (void*)&QWFrancEnEuro},
        {157, "QWEuroEnFranc", (void*)&QWEuroEnFranc},
    };
    for (const auto& e : exports) {
        // Programs may link by number or by name, so both lookups must lead to the same function.
        // Renumbering an export would break those that use the ordinal.
        EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(e.ordinal)), e.address)
            << e.ordinal;
        EXPECT_EQ((void*)GetProcAddress(Library(), e.name), e.address) << e.name;
    }
    EXPECT_EQ((void*)GetProcAddress(Library(), MAKEINTRESOURCE(2)), (void*)&GetThreadStringBuffer);
}

TEST_F(NumberServicesTest, SixtyFourBitLimits) {
    QwNumber top{}, out{};
    asc_to_qw(&top, "18446744073709551615");
    EXPECT_EQ(Value(top), ~std::uint64_t{0});
    char text[24];
    EXPECT_STREQ(qw_to_asc(&top, text), "18446744073709551615");
    QwNumber zero = Qw(0), one = Qw(1), two = Qw(2);
    // Zero is written as an empty string, not as "0"; a caller that displays the text has to allow
    // for that.
    EXPECT_STREQ(qw_to_asc(&zero, text), "");
    qw_add(&top, &one, &out);
    EXPECT_EQ(Value(out), 0u);
    qw_sub(&zero, &one, &out);
    EXPECT_EQ(Value(out), ~std::uint64_t{0});
    // Twice the top value is 2^65 - 2, and the low 64 bits that remain are 2^64 - 2.
    qw_mul(&top, &two, &out);
    EXPECT_EQ(Value(out), ~std::uint64_t{0} - 1);
    qw_div(&top, &zero, &out);
    EXPECT_EQ(Value(out), ~std::uint64_t{0});
    qw_mod(&top, &zero, &out);
    EXPECT_EQ(Value(out), 0u);
    dw_multi(0xFFFFFFFF, 0xFFFFFFFF, &out);
    EXPECT_EQ(Value(out), 0xFFFFFFFE00000001ULL);
    // 21 over 2 is 10.5 and rounds up to 11. A zero divisor or a result too large for a signed
    // 32-bit integer gives -1: 0x40000000 times 8 is 2^33.
    EXPECT_EQ(dw_multidiv(7, 3, 2), 11);
    EXPECT_EQ(dw_multidiv(7, 3, 0), -1);
    EXPECT_EQ(dw_multidiv(0x40000000, 8, 1), -1);

    // The key of a social-security number: the 13 digits modulo 97.
    QwNumber n{}, m = Qw(97), r{};
    asc_to_qw(&n, "1234567890123");
    qw_mod(&n, &m, &r);
    // The remainder is 86, so the key is 97 - 86 = 11, the same two digits that end the valid
    // French number in the language test below.
    EXPECT_EQ(97 - Value(r), 11u);
}

TEST_F(NumberServicesTest, FrenchUserWithoutSettings) {
    EXPECT_EQ(FrancEnEuro(655957), 100000u);
    EXPECT_EQ(FrancEnEuro(100), 15u);
    EXPECT_EQ(EuroEnFranc(100), 656u);
    EXPECT_EQ(CalcMontantActeEnEuro(150, 11000), 2515u);
    // A credit converts to the opposite of the debit.
    EXPECT_EQ(static_cast<int>(FrancEnEuro(static_cast<DWORD>(-100))), -15);
    // The exports take and return unsigned words, so a credit travels as its two's complement and
    // is cast back to be compared.
    EXPECT_EQ(static_cast<int>(EuroEnFranc(static_cast<DWORD>(-100))), -656);
    EXPECT_EQ(static_cast<int>(CalcMontantActeEnEuro(150, static_cast<DWORD>(-11000))), -2515);
    // Too large for 32 bits, so both halves of the number must take part. The conversion
    // overwrites its argument, and the next call converts the result back.
    QwNumber amount = Qw(65595700000ULL);
    EXPECT_EQ(QWFrancEnEuro(&amount), 1);
    EXPECT_EQ(Value(amount), 10000000000ULL);
    EXPECT_EQ(QWEuroEnFranc(&amount), 1);
    EXPECT_EQ(Value(amount), 65595700000ULL);
    amount = Qw(static_cast<std::uint64_t>(-655957LL));
    QWFrancEnEuro(&amount);
    EXPECT_EQ(static_cast<std::int64_t>(Value(amount)), -100000);
    EXPECT_EQ(IsCountryInEuroZone(), 1);

    const char* france[] = {"2", "3", "8", "F", "France", "F", ",", "fra", "655957", "5"};
    for (int kind = 1; kind <= 10; ++kind) {
        int n = 0;
        EXPECT_EQ(Param(kind, &n), france[kind - 1]) << kind;
        // Answers from the euro table count their characters without the terminator, unlike those
        // taken from the locale.
        EXPECT_EQ(n, static_cast<int>(std::strlen(france[kind - 1]))) << kind;
    }
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    // A size of 4 leaves room for three characters and the NUL; the result is the number copied,
    // not the full length of "France".
    EXPECT_EQ(ZwGetCurrencyParams(5, buf, 4), 3);
    EXPECT_STREQ(buf, "Fra");
    EXPECT_EQ(buf[4], '#');
    for (int kind : {0, 11, -1}) {
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(ZwGetCurrencyParams(kind, buf, sizeof buf), 0) << kind;
        // A kind outside 1 to 10 returns 0 and leaves the buffer alone, so a caller must not read
        // it without checking the result.
        EXPECT_EQ(buf[0], '#') << kind;
    }
}

TEST_F(NumberServicesTest, EachReachableEuroRow) {
    struct Case {
        zw::intl::Country country;
        const char* name;
        const char* rate;
        const char* letter;
        // Depends on the currency's decimals as well as its rate. 1000 euros are 200482 Portuguese
        // units, counted in hundredths as 20048200, while Italy has no decimals and gives 1936270
        // whole lire.
        DWORD thousand_euros_old; // EuroEnFranc(100000)
    } cases[] = {
        {zw::intl::Country::France, "France", "655957", "F", 655957},
        {zw::intl::Country::Italy, "Italy", "193627", "L", 1936270},
        {zw::intl::Country::Spain, "Spain", "166386", "P", 166386},
        {zw::intl::Country::Germany, "Germany", "195583", "M", 195583},
        {zw::intl::Country::Netherlands, "Netherlands", "220371", "F", 220371},
        {zw::intl::Country::Portugal, "Portugal", "200482", "E", 20048200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zw::intl::set_country(c.country);
        // The country has just changed under the library, so its remembered answers must go before
        // the row is asked for.
        ResetNumberServices();
        EXPECT_EQ(Param(5), c.name);
        EXPECT_EQ(Param(9), c.rate);
        EXPECT_EQ(Param(6), c.letter);
        EXPECT_EQ(IsCountryInEuroZone(), 1);
        EXPECT_EQ(EuroEnFranc(100000), c.thousand_euros_old);
        EXPECT_EQ(FrancEnEuro(c.thousand_euros_old), 100000u);
    }
}

// Kinds 6, 9 and 10 have no locale answer and keep the French letter, rate and decimals, counted
// without a NUL. The others come from the locale: "SFr." is four characters and returns 5.
TEST_F(NumberServicesTest, CountryOutsideTheTableGetsTheLocale) {
    UseLocale("FRS");
    struct Case {
        int kind;
        const char* text;
        int result;
    } cases[] = {
        {1, "2", 2}, {2, "2", 2}, {3, "2", 2},   {4, "SFr.", 5},   {5, "Switzerland", 12},
        {6, "F", 1}, {7, ".", 2}, {8, "FRS", 4}, {9, "655957", 6}, {10, "5", 1},
    };
    for (const Case& c : cases) {
        int n = 0;
        EXPECT_EQ(Param(c.kind, &n), c.text) << c.kind;
        EXPECT_EQ(n, c.result) << "locale answers count their NUL, kind " << c.kind;
    }
    EXPECT_EQ(IsCountryInEuroZone(), 0);
    // The call above has already fixed the answer at 0, so without this reset the new IsEuro entry
    // would go unseen.
    ResetNumberServices();
    Put("Euro", "IsEuro", "1");
    EXPECT_EQ(IsCountryInEuroZone(), 1);
    Put("Euro", "IsEuro", "0");
    EXPECT_EQ(IsCountryInEuroZone(), 1) << "read once per process";
    ResetNumberServices();
    EXPECT_EQ(IsCountryInEuroZone(), 0);
}

// The section applies when its country is the user's own or 0, and then supplies only the digits
// and the symbol. Present but empty entries still win over the table row.
TEST_F(NumberServicesTest, OldCurrencySectionOfThePractice) {
    struct Case {
        const char* country; // nullptr: key missing
        const char* digits;
        const char* symbol;
        const char* want_digits;
        const char* want_symbol;
    } cases[] = {
        {"33", "0", "FF", "0", "FF"},           // this country
        {"0", "1", "Fr", "1", "Fr"},            // any country
        {"33", "", "", "", ""},                 // present but empty
        {"33", "12345", "ABCDE", "123", "ABC"}, // at most 3 characters
        {"39", "0", "L.", "2", "F"},            // another country: the row
        {nullptr, "0", "L.", "2", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country ? c.country : "missing");
        DeleteFile(kCabinet);
        // A section accepted in the previous case would otherwise be remembered and hide the file
        // written next.
        ResetNumberServices();
        if (c.country) Put("OldCurrency", "ICountry", c.country);
        Put("OldCurrency", "ICurrDigits", c.digits);
        Put("OldCurrency", "sCurrency", c.symbol);
        EXPECT_EQ(Param(1), c.want_digits);
        EXPECT_EQ(Param(4), c.want_symbol);
        EXPECT_EQ(Param(9), "655957") << "other kinds keep the row";
    }
    // Read again while the country key is missing, never after it was found.
    Put("OldCurrency", "ICountry", "33");
    // Works without a reset because the last case left the country key out, so no section had been
    // accepted yet. The digits "0" are still in the file from that case.
    EXPECT_EQ(Param(1), "0");
    Put("OldCurrency", "ICountry", "39");
    // Now the section has been accepted, so the change to country 39 goes unnoticed and the "0"
    // stays.
    EXPECT_EQ(Param(1), "0");
    // The section's digits drive the conversions: in whole francs, 100
    // euros are 656 francs.
    Put("OldCurrency", "ICountry", "33");
    ResetNumberServices();
    EXPECT_EQ(EuroEnFranc(10000), 656u);
    // Zero digits add two powers of ten to the scale. 6559570 whole francs are therefore 1000000
    // euros, or 100000000 cents.
    EXPECT_EQ(FrancEnEuro(6559570), 100000000u);
}

TEST_F(NumberServicesTest, EuroParamsOfWinIni) {
    DWORD rate = 7, divisor = 7;
    EXPECT_EQ(GetEuroParams(&rate, &divisor), 0);
    WriteProfileString("Zenla", "Euro", "655957");
    WriteProfileString("Zenla", "EuroNbDigit", "5");
    EXPECT_EQ(GetEuroParams(&rate, &divisor), 1);
    EXPECT_EQ(rate, 655957u);
    EXPECT_EQ(divisor, 100000u);
    // These lie just outside the accepted range of 1 to 9, and a refusal must leave both outputs
    // as they were.
    for (const char* digits : {"0", "-1", "10"}) {
        WriteProfileString("Zenla", "EuroNbDigit", digits);
        rate = divisor = 7;
        EXPECT_EQ(GetEuroParams(&rate, &divisor), 0) << digits;
        EXPECT_EQ(rate, 7u);
        EXPECT_EQ(divisor, 7u);
    }
}

TEST_F(NumberServicesTest, SecuFormFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* packed;
        // A wrong French key adds 0x8000 to the length but the number is still formatted, so
        // callers must separate the flag from the count. The digits call for key 11, which is why
        // 12 is flagged.
        int result;
        const char* display;
    } cases[] = {
        {"FRA", "123456789012312", 15 + 0x8000, "1 23 45 67 890 123 12"},
        {"FRA", "123456789012311", 15, "1 23 45 67 890 123 11"},
        {"JPN", "123456789012312", 15, "1 23 45 67 890 123 12"}, // no key check
        {"ENU", "123456789", 9, "123 45 6789"},
        {"ENC", "123456789", 9, "123 456 789"},
        {"FRC", "123456789", 9, "123 456 789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLocale(c.language);
        char display[32];
        EXPECT_EQ(UnpackNumSecu(c.packed, display, sizeof display), c.result);
        EXPECT_STREQ(display, c.display);
        char packed[32];
        // Packing the displayed form must restore the original digits, so the two exports have to
        // agree on the grouping for each language.
        EXPECT_EQ(PackNumSecu(display, packed, sizeof packed),
                  static_cast<int>(std::strlen(c.packed)));
        EXPECT_STREQ(packed, c.packed);
    }
    char out[20];
    EXPECT_EQ(TelToTen("75012", "42 33 44 55", out, sizeof out), 8);
    // The eight-digit number takes the prefix 01 from the postal code 75012 and loses its spaces.
    EXPECT_STREQ(out, "0142334455");
    EXPECT_EQ(IsTelTen(out), 1);
}

TEST_F(NumberServicesTest, StrtrimUsesTheThreadsBuffer) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {{"  Durand  ", "Durand"}, {"", ""}, {"   ", ""}, {"a b", "a b"}, {nullptr, ""}};
    for (const Case& c : cases) {
        char* out = strtrim(c.text);
        // The result lives in the calling thread's shared buffer, so a caller that needs to keep
        // it must copy it before the next strtrim.
        EXPECT_EQ(out, GetThreadStringBuffer());
        EXPECT_STREQ(out, c.trimmed);
    }
    // The longest text accepted: 1023 characters and their NUL make 1024 bytes. One more character
    // gives an empty string, not a shortened one.
    std::string long_text(1023, 'x');
    EXPECT_EQ(std::string(strtrim(long_text.c_str())), long_text);
    long_text += 'x';
    EXPECT_STREQ(strtrim(long_text.c_str()), "") << "1,024 characters and more give nothing";
    // The buffer may be trimmed in place.
    std::strcpy(GetThreadStringBuffer(), "  moi ");
    // Source and destination overlap here, so the text has to move towards the front without being
    // overwritten before it is read.
    EXPECT_STREQ(strtrim(GetThreadStringBuffer()), "moi");

    char* mine = strtrim("main");
    char* other = nullptr;
    // Joining first makes the pointer ready to compare. Only its address is used afterwards, as
    // the worker thread has ended by then.
    std::thread([&] { other = strtrim("worker"); }).join();
    EXPECT_NE(mine, other);
    // The worker's call must not have changed the text held for the main thread.
    EXPECT_STREQ(mine, "main");
}

} // namespace
} // namespace uikit32::test
