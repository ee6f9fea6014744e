// The interface language code, its predicates, tooth numbering in FDI and
// Universal forms, and the day/month swap of date texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "date_order.h"
#include "language_code.h"
#include "tooth_numbering.h"
#include "win/profile.h"

namespace {

// Writes the code and rereads it at once, because the predicates work from the code already held
// in LanguageCode. A bare profile write would leave a code of an earlier case in force.
void use_language(const char* code) {
    WriteProfileString("Intl", "sLanguage", code);
    ReadLanguageCode();
}

TEST(LanguageCode, ThreeLettersAreUpperCased) {
    WriteProfileString("Intl", "sLanguage", "fra");
    EXPECT_EQ(ReadLanguageCode(), 1);
    EXPECT_STREQ(LanguageCode, "FRA");
    EXPECT_TRUE(IsFrance());
    EXPECT_TRUE(IsFrenchFamily());
}

// A two-letter code makes the read return 0 and keeps its mixed case, so no exact match succeeds.
// IsWesternLanguage still answers 1, which shows that it does not need a known code.
TEST(LanguageCode, ShortCodeStaysAsReadAndMatchesNothing) {
    WriteProfileString("Intl", "sLanguage", "En");
    EXPECT_EQ(ReadLanguageCode(), 0);
    EXPECT_STREQ(LanguageCode, "En");
    EXPECT_FALSE(IsUsEnglish());
    EXPECT_FALSE(IsBritishEnglish());
    EXPECT_TRUE(IsWesternLanguage());
}

TEST(LanguageCode, EmptyCodeIsReadAgainByThePredicates) {
    // A null value deletes the key, so the read that follows leaves the code empty.
    WriteProfileString("Intl", "sLanguage", nullptr);
    ReadLanguageCode();
    EXPECT_FALSE(IsFrenchFamily());
    // No ReadLanguageCode follows this write on purpose: the new code can reach the next check
    // only through the predicate's own read.
    WriteProfileString("Intl", "sLanguage", "FRC");
    EXPECT_TRUE(IsCanadian()); // read afresh since the code was empty
}

TEST(LanguageCode, PredicatesTable) {
    using Predicate = int (*)();
    struct Row {
        const char* name;
        Predicate predicate;
        const char* true_for; // codes separated by blanks
    } rows[] = {
        {"IsFrenchFamily", IsFrenchFamily, "FRA FRC FRS"},
        {"IsFrance", IsFrance, "FRA"},
        {"IsCanadianFrench", IsCanadianFrench, "FRC"},
        {"IsUsEnglish", IsUsEnglish, "ENU"},
        {"IsCanadianEnglish", IsCanadianEnglish, "ENC"},
        {"IsBritishEnglish", IsBritishEnglish, "ENG"},
        {"IsItalian", IsItalian, "ITA"},
        {"IsSpanish", IsSpanish, "ESP"},
        {"IsPortuguese", IsPortuguese, "PTG"},
        {"IsChinese", IsChinese, "CHS"},
        {"IsJapanese", IsJapanese, "JPN"},
        {"IsKorean", IsKorean, "KOR"},
        {"IsNotJapanese", IsNotJapanese, "FRA FRC FRS ENU ENC ENG ITA ESP PTG CHS KOR DEU"},
        {"IsCanadian", IsCanadian, "FRC ENC"},
        {"IsNorthAmerican", IsNorthAmerican, "ENU ENC FRC"},
        {"UsesMonthFirstDates", UsesMonthFirstDates, "ENU ENC"},
        {"IsFranceOrNorthAmerica", IsFranceOrNorthAmerica, "FRA ENU ENC FRC"},
        {"IsChineseOrJapanese", IsChineseOrJapanese, "CHS JPN"},
        {"IsWesternLanguage", IsWesternLanguage, "FRA FRC FRS ENU ENC ENG ITA ESP PTG DEU"},
    };
    // DEU has no predicate of its own. It checks that the broad ones, IsNotJapanese and
    // IsWesternLanguage, accept a code that the narrow ones refuse.
    const char* codes[] = {"FRA", "FRC", "FRS", "ENU", "ENC", "ENG", "ITA",
                           "ESP", "PTG", "CHS", "JPN", "KOR", "DEU"};
    for (const char* code : codes) {
        use_language(code);
        // Runs the full product of 19 predicates and 13 codes, so a code missing from a row's list
        // is checked to give 0.
        for (const Row& row : rows) {
            // Blanks are put round both the list and the code so that only whole codes match: "
            // FRC " is found in " FRA FRC FRS ".
            bool expected = std::string(" ")
                                .append(row.true_for)
                                .append(" ")
                                .find(std::string(" ") + code + " ") != std::string::npos;
            EXPECT_EQ(row.predicate(), expected ? 1 : 0) << row.name << " for " << code;
        }
    }
}

TEST(ToothNumbering, UsEnglishDisplayCodes) {
    use_language("ENU");
    // Permanent teeth count 9 - unit, 8 + unit, 25 - unit and 24 + unit in quadrants 1 to 4, so
    // quadrant 3 unit 8 gives 17. Milk quadrants 5 to 8 give letters for units 1 to 5. Unit 6 of
    // quadrant 5 is taken as permanent, 9 - 6 = 3, and quadrants 0 and 9 give 0.
    struct Case {
        int quadrant, unit, code;
    } cases[] = {{1, 8, 1},   {1, 1, 8},   {2, 1, 9},   {2, 8, 16},  {3, 8, 17},
                 {3, 1, 24},  {4, 1, 25},  {4, 8, 32},  {5, 1, 'E'}, {5, 5, 'A'},
                 {6, 1, 'F'}, {6, 5, 'J'}, {7, 5, 'K'}, {7, 1, 'O'}, {8, 1, 'P'},
                 {8, 5, 'T'}, {5, 6, 3},   {9, 1, 0},   {0, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ToothDisplayCode(c.quadrant, c.unit), c.code) << c.quadrant << c.unit;
}

TEST(ToothNumbering, UsEnglishFollowsThePublishedLetterOrder) {
    use_language("ENU");
    const char* fdi[] = {"51", "52", "53", "54", "55", "61", "62", "63", "64", "65",
                         "71", "72", "73", "74", "75", "81", "82", "83", "84", "85"};
    std::string letters;
    for (const char* tooth : fdi) {
        char out[8];
        // Stops the test on a failed conversion, before an unwritten buffer could be appended.
        ASSERT_EQ(FormatToothText(out, tooth), 1);
        letters += out;
    }
    EXPECT_EQ(letters, "EDCBAFGHIJONMLKPQRST");
}

TEST(ToothNumbering, FdiOutsideUsEnglish) {
    use_language("FRA");
    // Outside ENU the code is simply quadrant x 10 + unit, 3 x 10 + 6 = 36, and the reverse
    // conversion returns its input.
    EXPECT_EQ(ToothDisplayCode(3, 6), 36);
    EXPECT_EQ(ToothDisplayCode(5, 2), 52);
    EXPECT_EQ(UniversalToFdi(36), 36);
}

TEST(ToothNumbering, FormattedNumbersAndLetters) {
    use_language("ENU");
    char out[8];
    FormatToothNumber(6, 5, out);
    EXPECT_STREQ(out, "J");
    FormatToothNumber(2, 1, out);
    EXPECT_STREQ(out, "9");
    std::strcpy(out, "48");
    // Source and destination are the same buffer, so both digits must be read before anything is
    // written. Quadrant 4 unit 8 gives 24 + 8 = 32.
    FormatToothText(out, out); // in place
    EXPECT_STREQ(out, "32");
}

TEST(ToothNumbering, UniversalToFdiInverseOfPermanentTeeth) {
    use_language("ENU");
    // Numbers outside 1 to 32 give 0. That includes 65, the character code of 'A': letters of milk
    // teeth are not converted back.
    struct Case {
        int universal, fdi;
    } cases[] = {{1, 18},  {8, 11},  {9, 21}, {16, 28}, {17, 38}, {24, 31},
                 {25, 41}, {32, 48}, {33, 0}, {0, 0},   {-4, 0},  {65, 0}};
    for (const Case& c : cases) EXPECT_EQ(UniversalToFdi(c.universal), c.fdi) << c.universal;
    // Round trip over the 32 permanent teeth: quadrant 3 unit 6 becomes 25 - 6 = 19 and must come
    // back as 36.
    for (int q = 1; q <= 4; ++q)
        for (int u = 1; u <= 8; ++u)
            EXPECT_EQ(UniversalToFdi(ToothDisplayCode(q, u)), q * 10 + u) << q << u;
}

TEST(ToothNumbering, TypedNumberToFdiText) {
    char out[16];
    use_language("FRA");
    ToothTextToFdi(out, "14");
    EXPECT_STREQ(out, "14");
    use_language("ENU");
    // The same typed text now means another tooth: Universal 14 lies in quadrant 2, unit 14 - 8 =
    // 6, hence 26.
    ToothTextToFdi(out, "14");
    EXPECT_STREQ(out, "26");
    ToothTextToFdi(out, "A");
    EXPECT_STREQ(out, "0");
}

TEST(DateOrder, SwappedOnlyForMonthFirstInterfaces) {
    struct Case {
        const char* language;
        const char* before;
        // Expected result of both directions: 1 when the text was swapped, 0 when it was left
        // alone.
        int changed;
        const char* after;
    } cases[] = {{"ENC", "25/12/2001", 1, "12/25/2001"},
                 {"ENU", "01/02/1999", 1, "02/01/1999"},
                 {"ENC", "", 0, ""},
                 {"FRC", "25/12/2001", 0, "25/12/2001"},
                 {"FRA", "25/12/2001", 0, "25/12/2001"},
                 {"ENU", "1/2", 0, "1/2"}};
    for (const Case& c : cases) {
        use_language(c.language);
        char text[16];
        std::strcpy(text, c.before);
        EXPECT_EQ(DateToLocalOrder(text), c.changed) << c.language << " " << c.before;
        EXPECT_STREQ(text, c.after);
        // Works on the text the first call left, so a swapped date must return to its starting
        // form and an untouched one must stay.
        EXPECT_EQ(DateFromLocalOrder(text), c.changed);
        EXPECT_STREQ(text, c.before) << "typed text back to day first";
    }
}

} // namespace
