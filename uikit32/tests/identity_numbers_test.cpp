// Social-security and telephone numbers between display and packed forms,
// with buffers at their minimum and sentinel bytes beyond them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "identity_numbers.h"

namespace uikit32 {
namespace {

// A buffer of `size` bytes followed by sentinel bytes that must survive.
struct Guarded {
    // Fills the whole array, not just the first `size` bytes, so an unwritten byte inside the
    // buffer also still reads '#'. `size` must stay below 64 or no sentinels are left to check.
    explicit Guarded(int size) : size(size) { std::memset(bytes, '#', sizeof bytes); }
    char* data() { return bytes; }
    // Stops at the first NUL or after `size` bytes, so a result written without a terminator is
    // not read on into the sentinels.
    std::string text() const {
        return std::string(bytes, strnlen(bytes, static_cast<size_t>(size)));
    }
    bool sentinels_intact() const {
        for (int i = size; i < static_cast<int>(sizeof bytes); ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
    // Stricter than sentinels_intact(): the first `size` bytes must hold '#' too. The refusal
    // cases use it to show that nothing was written, not even a NUL.
    bool untouched() const {
        for (char c : bytes)
            if (c != '#') return false;
        return true;
    }
    int size;
    // The largest size used here is 23, which leaves 41 sentinel bytes.
    char bytes[64];
};

// Each case runs twice, once with the smallest accepted buffer and once with one byte less.
TEST(SecuNumber, PackByForm) {
    struct Case {
        SecuForm form;
        const char* display;
        // Characters packed, with the underscores of open positions counted: 5 digits and 10
        // underscores give 15. A display that is empty, blank, all zeros or all underscores gives
        // a full field of spaces and still returns its width, while the cut-off "1 85" gives 3 and
        // is not padded.
        int result;
        const char* packed;
    } cases[] = {
        {SecuForm::French, "1 85 07 75 123 456 55", 15, "185077512345655"},
        {SecuForm::French, "1 85 07 __ ___ ___ __", 15, "18507__________"},
        {SecuForm::French, "", 15, "               "},
        {SecuForm::French, "   ", 15, "               "},
        {SecuForm::French, "0 00 00 00 000 000 00", 15, "               "},
        {SecuForm::French, "_ __ __ __ ___ ___ __", 15, "               "},
        {SecuForm::French, "1 85", 3, "185"},
        {SecuForm::UnitedStates, "123 45 6789", 9, "123456789"},
        {SecuForm::Canada, "123 456 789", 9, "123456789"},
        {SecuForm::Canada, "", 9, "         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        // The packed digits and a NUL: 15 + 1 for the French form, 9 + 1 for the other two.
        const int minimum = c.form == SecuForm::French ? 16 : 10;
        Guarded out(minimum);
        EXPECT_EQ(PackSecu(c.display, out.data(), minimum, c.form), c.result);
        EXPECT_EQ(out.text(), c.packed);
        EXPECT_TRUE(out.sentinels_intact());
        // One byte short is refused outright: the result is 0 and no truncated number is left
        // behind.
        Guarded small(minimum - 1);
        EXPECT_EQ(PackSecu(c.display, small.data(), minimum - 1, c.form), 0);
        EXPECT_TRUE(small.untouched());
    }
}

// The French key is 97 minus the first 13 digits modulo 97. For 1234567890123 the remainder is 86,
// so the key is 11. For 1000000000047 the remainder is 0, which gives 97 and not 0. For
// 1000000000139 it is 92, and the key 5 is written 05.
TEST(SecuNumber, UnpackWithTheKeyChecked) {
    struct Case {
        SecuForm form;
        const char* packed;
        // The packed width, plus 0x8000 when the key check fails. The display text is written even
        // then, so a caller has to test the flag and not the text. Blank, all-zero and
        // all-underscore numbers give 0 with a display of spaces.
        int result;
        const char* display;
    } cases[] = {
        {SecuForm::French, "123456789012311", 15, "1 23 45 67 890 123 11"},
        {SecuForm::French, "123456789012312", 15 + 0x8000, "1 23 45 67 890 123 12"},
        {SecuForm::French, "100000000004797", 15, "1 00 00 00 000 047 97"}, // key 97
        {SecuForm::French, "100000000013905", 15, "1 00 00 00 000 139 05"}, // key 05
        {SecuForm::French, "18507", 15, "1 85 07 __ ___ ___ __"}, // shorter than 13: unchecked
        {SecuForm::French, "18507__________", 15 + 0x8000, "1 85 07 __ ___ ___ __"},
        {SecuForm::French, "1A3456789012311", 15 + 0x8000, "1 A3 45 67 890 123 11"},
        {SecuForm::French, "               ", 0, "                     "},
        {SecuForm::French, "000000000000000", 0, "                     "},
        {SecuForm::French, "_______________", 0, "                     "},
        {SecuForm::UnitedStates, "123456789", 9, "123 45 6789"},
        {SecuForm::Canada, "123456789", 9, "123 456 789"},
        {SecuForm::Canada, "1234", 9, "123 4__ ___"},
        {SecuForm::Canada, "         ", 0, "           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        const bool french = c.form == SecuForm::French;
        // The French display is 21 characters and a NUL. The other forms display 11 characters,
        // yet 12 bytes are refused and 13 are needed.
        const int minimum = french ? 22 : 13;
        Guarded out(minimum);
        EXPECT_EQ(UnpackSecu(c.packed, out.data(), minimum, c.form, french), c.result);
        EXPECT_EQ(out.text(), c.display);
        EXPECT_TRUE(out.sentinels_intact());
        Guarded small(minimum - 1);
        // This 0 comes with an untouched buffer, unlike the 0 of a blank number, which comes with
        // a display of spaces.
        EXPECT_EQ(UnpackSecu(c.packed, small.data(), minimum - 1, c.form, french), 0);
        EXPECT_TRUE(small.untouched());
    }
    // Outside "FRA" the French form is written without a key check.
    Guarded out(22);
    // The same number with key 12 got 15 + 0x8000 in the table above, where the last argument was
    // true.
    EXPECT_EQ(UnpackSecu("123456789012312", out.data(), 22, SecuForm::French, false), 15);
}

// JPN stands for a language that has neither the United States nor the Canadian form: it gets the
// French one. FRC shows that the whole code counts, since French as written in Canada takes the
// Canadian form.
TEST(SecuNumber, FormOfLanguage) {
    EXPECT_EQ(SecuFormOf("FRA"), SecuForm::French);
    EXPECT_EQ(SecuFormOf("JPN"), SecuForm::French);
    EXPECT_EQ(SecuFormOf("ENU"), SecuForm::UnitedStates);
    EXPECT_EQ(SecuFormOf("ENC"), SecuForm::Canada);
    EXPECT_EQ(SecuFormOf("FRC"), SecuForm::Canada);
}

// Packing then unpacking has to give back the same text, for a complete number and for one with
// open positions. The results are not looked at and the key check is off, so the text alone is
// compared.
TEST(SecuNumber, RoundTripThroughBothForms) {
    for (const char* display : {"2 85 07 75 123 456 55", "1 85 07 __ ___ ___ __"}) {
        // Both arrays have exactly the minimum French sizes, 15 + 1 and 21 + 1.
        char packed[16], back[22];
        PackSecu(display, packed, sizeof packed, SecuForm::French);
        UnpackSecu(packed, back, sizeof back, SecuForm::French, false);
        EXPECT_STREQ(back, display);
    }
}

// Five pairs starting with 0, either run together or split by one and the same separator:
// "01.42.33 44.55" mixes two and fails. Text after the tenth digit is allowed.
TEST(Phone, TenDigitForms) {
    struct Case {
        const char* text;
        bool ten;
    } cases[] = {
        {"01.42.33.44.55", true},
        {"01 42 33 44 55", true},
        {"0142334455", true},
        {"01-42-33-44-55 bureau", true},
        {"01.42.33 44.55", false},
        {"11.42.33.44.55", false},
        {"42.33.44.55", false},
        {"014233445", false},
        {"", false},
        {"0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsTenDigitPhone(c.text), c.ten);
    }
    // A null pointer is answered like a number that does not fit, so callers need no test of their
    // own.
    EXPECT_FALSE(IsTenDigitPhone(nullptr));
}

// A province number gets 0 and a region digit before its eight digits: 91 23 45 67 in region 4
// becomes 0491234567. Overseas, a four-digit prefix goes before the six digits: 97100 with 81 23
// 45 becomes 0590812345.
TEST(Phone, OldPlanToTenDigits) {
    struct Case {
        const char* postcode;
        const char* old_number;
        // Length of the old number without its spaces, prefixes included, and not the length of
        // the output: "16 1 42 33 44 55" counts 2 + 1 + 8 = 11 although ten digits come out. A
        // number already in ten digits gives 18, and one copied because it can't be converted
        // gives 0.
        int result;
        const char* ten;
    } cases[] = {
        {"75012", "42 33 44 55", 8, "0142334455"},       // Paris
        {"75012", "1 42 33 44 55", 9, "0142334455"},     // old Paris prefix
        {"13001", "16 1 42 33 44 55", 11, "0142334455"}, // trunk prefix, then Paris
        {"13001", "16 91 23 45 67", 10, "0491234567"},   // trunk prefix, province
        {"13001", "91 23 45 67", 8, "0491234567"},       // region 4
        {"35000", "99 12 34 56", 8, "0299123456"},       // region 2
        {"59000", "20 12 34 56", 8, "0320123456"},       // region 3
        {"34000", "67 12 34 56", 8, "0467123456"},       // region 4
        {"31000", "61 12 34 56", 8, "0561123456"},       // region 5
        {"13001", "52 12 34 56", 8, "052123456"},        // no region: "0" alone
        {"97100", "81 23 45", 6, "0590812345"},          // overseas
        {"97400", "20 12 34", 6, "0262201234"},
        {"97600", "61 23 45", 6, "0269612345"},
        {"13001", "16 91 23 45 67 (b)", 13, "0491234567(b)"}, // brackets kept after 9
        {"13001", "01.42.33.44.55", 18, "01.42.33.44.55"},    // already ten digits: copied
        {"1300A", "91 23 45 67", 0, "91 23 45 67"},           // bad postcode: copied
        {"13001", "91 23 4", 0, "91 23 4"},                   // too short: copied
        {"13001", "9A 23 45 67", 0, "9A 23 45 67"},           // not digits: copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.postcode) + " " + c.old_number);
        Guarded out(18);
        EXPECT_EQ(OldPhoneToTen(c.postcode, c.old_number, out.data(), 18), c.result);
        EXPECT_EQ(out.text(), c.ten);
        EXPECT_TRUE(out.sentinels_intact());
    }
}

TEST(Phone, OldPlanNeverWritesPastTheBuffer) {
    // A ten-digit number with trailing text fills the whole 18 bytes: no NUL
    // is written after them.
    Guarded out(18);
    // The input has 23 characters and 18 are kept: the 14 of the number, the space and "abc".
    EXPECT_EQ(OldPhoneToTen("13001", "01.42.33.44.55 abcdefgh", out.data(), 18), 18);
    // Built with an explicit length, because the full buffer holds no terminator.
    EXPECT_EQ(std::string(out.bytes, 18), "01.42.33.44.55 abc");
    EXPECT_TRUE(out.sentinels_intact());
    // One byte more than the text needs is enough for the NUL to appear, at index 18.
    Guarded wide(19);
    OldPhoneToTen("13001", "01.42.33.44.55 abcdefgh", wide.data(), 19);
    EXPECT_EQ(wide.bytes[18], '\0');

    // The two ends of the refused range. A malformed postcode still gets its number copied; these
    // leave the buffer as it was.
    for (const char* postcode : {"98100", "98999"}) {
        Guarded refused(18);
        EXPECT_EQ(OldPhoneToTen(postcode, "42 33 44 55", refused.data(), 18), 0);
        EXPECT_TRUE(refused.untouched()) << "981 to 989 get nothing at all";
    }
    Guarded small(17);
    EXPECT_EQ(OldPhoneToTen("75012", "42 33 44 55", small.data(), 17), 0);
    EXPECT_TRUE(small.untouched());
}

// The ten digits lose their dots and the free text follows at once, in a field of 18 characters
// padded with spaces.
TEST(Phone, PackDisplayForm) {
    struct Case {
        const char* display;
        // Length up to the last character that is not a space: "0142334455 bureau " gives 17.
        // Underscores are dropped and the digits close up, so "__.42.33.44.55" gives 8. When the
        // digits are all zeros the field is blank and the result 0, even with text before them.
        int result;
        const char* packed; // 18 characters
    } cases[] = {
        {"01.42.33.44.55", 10, "0142334455        "},
        {"01.42.33.44.55bureau", 16, "0142334455bureau  "},
        {"01.42.33.44.55 bureau", 17, "0142334455 bureau "},
        {"01.42.33.4_.__", 7, "0142334           "},
        {"__.42.33.44.55", 8, "42334455          "},
        {"00.00.00.00.00", 0, "                  "},
        {"__.__.__.__.__", 0, "                  "},
        {"tel 0000000000", 0, "                  "},
        {"", 0, "                  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Guarded exact(18);
        EXPECT_EQ(PackPhone(c.display, exact.data(), 18), c.result);
        // Compared over a fixed 18 bytes, since at the minimum size no NUL ends the field.
        EXPECT_EQ(std::string(exact.bytes, 18), c.packed);
        EXPECT_TRUE(exact.sentinels_intact()) << "no NUL at size 18";
        Guarded wide(19);
        PackPhone(c.display, wide.data(), 19);
        EXPECT_EQ(wide.bytes[18], '\0');
    }
    Guarded small(17);
    EXPECT_EQ(PackPhone("01.42.33.44.55", small.data(), 17), 0);
    EXPECT_TRUE(small.untouched());
}

// The packed 18 characters become 22: ten digits grow to 14 with their dots and the 8 characters
// of free text follow. Eight digits of the old plan fill the last four pairs and leave the first
// one open.
TEST(Phone, UnpackToDisplayForm) {
    struct Case {
        const char* packed;
        // 22 even for a blank field. A number of zeros gives 0, though the display of spaces is
        // still written.
        int result;
        const char* display; // 22 characters
    } cases[] = {
        {"0142334455        ", 22, "01.42.33.44.55        "},
        {"0142334455bureau  ", 22, "01.42.33.44.55bureau  "},
        {"42334455          ", 22, "__.42.33.44.55        "}, // old plan
        {"16 1 42334455     ", 22, "__.42.33.44.55        "}, // trunk prefixes dropped
        {"01423             ", 22, "01.42.3_.__.__        "},
        {"                  ", 22, "                      "},
        {"0000000000        ", 0, "                      "},
        {"00.00.00.00.00    ", 0, "                      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        Guarded out(23);
        EXPECT_EQ(UnpackPhone(c.packed, out.data(), 23), c.result);
        EXPECT_EQ(out.text(), c.display);
        EXPECT_TRUE(out.sentinels_intact());
    }
    Guarded small(22);
    EXPECT_EQ(UnpackPhone("0142334455", small.data(), 22), 0);
    EXPECT_TRUE(small.untouched());
}

TEST(Phone, RoundTripThroughBothForms) {
    // Both texts are exactly 22 characters, padding included, because EXPECT_STREQ compares the
    // trailing spaces as well.
    for (const char* display : {"01.42.33.44.55        ", "06.12.34.56.78 bureau "}) {
        // 19 bytes and not the minimum of 18, so that the packed text ends in a NUL before
        // UnpackPhone reads it.
        char packed[19], back[23];
        PackPhone(display, packed, sizeof packed);
        UnpackPhone(packed, back, sizeof back);
        EXPECT_STREQ(back, display);
    }
}

} // namespace
} // namespace uikit32
