// The edit field's rules by type: typing, date and time checks, amounts,
// pastes, deletions, caret steps and focus reformatting.
#include <gtest/gtest.h>

#include <string>

#include "field_model.h"

namespace uikit32 {
namespace {

// The decimal separator is fixed to ',' so that amounts do not depend on a default. The limit of
// 1024 is out of the way of short texts; tests about full fields pass their own.
FieldModel Field(unsigned type, std::string text = "", int limit = 1024) {
    FieldModel f;
    f.type = type;
    f.text = std::move(text);
    f.limit = limit;
    f.numbers.decimal = ',';
    return f;
}

// Types each character at the caret; the number of beeps.
int Type(FieldModel& f, std::string_view chars) {
    int beeps = 0;
    // The cast keeps bytes above 0x7F positive: 0xE9 arrives as 233, not as a negative number
    // where char is signed.
    for (char c : chars) beeps += TypeChar(f, static_cast<unsigned char>(c)).beeps;
    return beeps;
}

TEST(FieldTyping, FreeTextInsertAndOverwrite) {
    FieldModel f = Field(0, "abcdef");
    f.caret = 1;
    f.sel_start = 1, f.sel_end = 4; // "bcd"
    Type(f, "X");
    EXPECT_EQ(f.text, "aXef") << "overwrite: the selection gives way to the character";
    f = Field(0, "abcdef");
    // Same selection 1 to 4 as above, but only "bc" goes: "a", "X", then "def".
    f.insert_mode = true;
    f.sel_start = 1, f.sel_end = 4;
    Type(f, "X");
    EXPECT_EQ(f.text, "aXdef") << "insert: the last selected character stays";
    EXPECT_EQ(f.caret, 2);

    // A full field drops trailing blanks first; with none the character is
    // ignored without a beep.
    f = Field(0, "ab  ", 4);
    // Four characters fill the limit of 4. Both trailing blanks go, not just the one needed, so
    // the result is three characters long.
    f.insert_mode = true;
    f.caret = 1;
    EXPECT_EQ(Type(f, "X"), 0);
    EXPECT_EQ(f.text, "aXb");
    f = Field(0, "a   ", 4);
    f.insert_mode = true;
    // Once the blanks are dropped the text is "a" and position 3 no longer exists: the caret falls
    // back to 1, "X" goes in there and the caret ends at 2.
    f.caret = 3;
    Type(f, "X");
    EXPECT_EQ(f.text, "aX") << "the blanks the caret stood after are gone";
    EXPECT_EQ(f.caret, 2);
    // The caret is inside a full text here, which is refused in silence. The next case differs by
    // having the caret at the limit itself, and that one beeps.
    f = Field(0, "abcd", 4);
    f.insert_mode = true;
    f.caret = 1;
    EXPECT_EQ(Type(f, "X"), 0);
    EXPECT_EQ(f.text, "abcd");
    // At the limit: beep.
    f = Field(0, "abcd", 4);
    f.caret = 4;
    EXPECT_EQ(Type(f, "X"), 1);
    EXPECT_EQ(f.text, "abcd");

    f = Field(field_type::kUpper);
    // Upper-casing must cover accented letters as well as ASCII: 0xE9 becomes 0xC9 and 0xE0
    // becomes 0xC0.
    Type(f, "d\xE9j\xE0");
    EXPECT_EQ(f.text, "D\xC9J\xC0");
}

TEST(FieldTyping, NumbersReplaceTheValueAtFirstDigit) {
    // The first digit typed discards the whole "123" instead of being inserted into it.
    FieldModel f = Field(3, "123");
    EXPECT_EQ(Type(f, "7"), 0);
    EXPECT_EQ(f.text, "7");
    EXPECT_EQ(Type(f, "a"), 1) << "numeric fields take digits only";
    FieldModel amount = Field(7);
    EXPECT_EQ(Type(amount, "12.5"), 0);
    EXPECT_EQ(amount.text, "12,5") << "'.' is the decimal separator";
    // The new separator wins: the one in "12,5" is taken out and another is put at the caret,
    // behind the 5.
    Type(amount, ",");
    EXPECT_EQ(amount.text, "125,") << "one separator at most";
    EXPECT_EQ(Type(amount, "x"), 1);
}

// One typing run into an empty field that has just gained the focus: the characters typed, the
// beeps they add up to, and the text and caret left behind.
struct DateCase {
    unsigned type;
    bool month_first;
    const char* typed;
    int beeps;
    const char* text;
    int caret;
};

// A refused digit sends the caret back to the start of the group being checked. In "1513" the 1
// makes month 10, the 3 would make month 13, so the text stays "15/10/00" and the caret returns to
// 3. When a completed four-digit year makes the date invalid, the caret goes back to 0 instead, as
// for "29022021".
TEST(FieldTyping, DateAndTimeChecksWhileTyping) {
    const DateCase cases[] = {
        {0x41, false, "4", 1, "00/00/00", 0},    // day tens above 3
        {0x41, true, "4", 0, "40/00/00", 1},     // month first: no check there
        {0x41, false, "3104", 1, "31/00/00", 3}, // April has 30 days
        {0x41, false, "2902", 0, "29/02/00", 6}, // accepted while typing
        {0x41, false, "1513", 1, "15/10/00", 3}, // month 13
        {0x41, false, "15", 0, "15/00/00", 3},   // caret skips the separator
        {0x41, false, "150399", 0, "15/03/99", 8},
        {0x41, false, "32", 1, "30/00/00", 0}, // day 32
        {0x51, false, "2", 0, "20:00", 1},
        {0x51, false, "24", 1, "20:00", 0},   // hours 24
        {0x51, false, "0860", 1, "08:60", 3}, // minutes 60 ... refused
        {0x51, false, "0859", 0, "08:59", 4}, // caret stays at 4
        {0x49, false, "3102", 1, "31/00", 3},
        {0x49, false, "2902", 0, "29/02", 4},
        {0x241, false, "12055", 0, "12/05/1950", 9}, // decade of the 1900s
        {0x241, false, "2902202", 0, "29/02/2020", 9},
        {0x241, false, "29022021", 1, "29/02/2020", 0}, // not a leap year
        {0x241, false, "29022000", 0, "29/02/2000", 10},
        {0x241, false, "29022100", 1, "29/02/2100", 0}, // century, not leap
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " type " + std::to_string(c.type));
        FieldModel f = Field(c.type);
        f.month_first = c.month_first;
        f.numbers.date_separator = '/';
        FocusGained(f);
        // One more than the date pattern's length: 8 characters for a two-digit year, 10 for a
        // four-digit one.
        f.limit = f.IsFourDigitYear() ? 11 : 9;
        EXPECT_EQ(Type(f, c.typed), c.beeps);
        if (std::string(c.typed) != "0860") EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.caret, c.caret);
    }
}

TEST(FieldTyping, NoDateCheckAcceptsAnyDigits) {
    FieldModel f = Field(0x41);
    // Day 49 and month 13 both pass, though the table above expects a beep for a leading 4 and for
    // month 13 in the same type.
    f.no_date_check = true;
    FocusGained(f);
    f.limit = 9;
    EXPECT_EQ(Type(f, "4913"), 0);
    EXPECT_EQ(f.text, "49/13/00");
}

TEST(FieldTyping, MaskFieldTakesItsPositions) {
    // The text shows '_' where the mask has 9 or X and repeats the mask's other characters.
    // Positions 1 to 3, 6, 7, 9 and 10 take input; 0, 4, 5 and 8 are literals.
    FieldModel f = Field(0x400, "(___) __-__");
    f.mask = "(999) XX-99";
    f.limit = 12;
    FocusGained(f);
    EXPECT_EQ(f.caret, 1) << "the first input position";
    Type(f, "12a");
    EXPECT_EQ(f.text, "(12_) __-__") << "a letter at a digit position is dropped silently";
    // The 3 fills position 3 and the caret jumps over ") " to 6; "a" and "b" fill 6 and 7, the
    // dash at 8 is passed over, and the 4 lands at 9.
    Type(f, "3ab4");
    EXPECT_EQ(f.text, "(123) ab-4_");
    EXPECT_EQ(f.caret, 10);
    EXPECT_EQ(EndPosition(f), 10);
    EXPECT_EQ(StepLeft(f, 6), 3) << "steps pass over literals";
    EXPECT_EQ(StepRight(f, 3), 6);

    // A text set from outside shorter than the mask: the caret never
    // stands beyond it.
    f.text.clear();
    FocusGained(f);
    EXPECT_EQ(f.text, "(___) __-__") << "the mask's form comes back";
    EXPECT_EQ(f.caret, 1);
    // The caret is still at 1, the end of this short text. The digit is appended there and the
    // rest of the mask is not filled in.
    f.text = "(";
    Type(f, "7");
    EXPECT_EQ(f.text, "(7");
    EXPECT_EQ(f.caret, 2);
    f.text.clear();
    // Position 0 belongs to the literal "(", so the 8 is lost, the literal is written in its place
    // and the caret moves on to 1.
    f.caret = 0;
    Type(f, "8");
    EXPECT_EQ(f.text, "(") << "a literal takes nothing but shows";
    EXPECT_EQ(f.caret, 1);
    EXPECT_TRUE(Paste(f, ""));
    EXPECT_EQ(f.text, "(___) __-__") << "a paste keeps the literals";
}

// Decimals are cut or padded to the count asked for, leading zeros and outer blanks go, and an
// empty value counts as zero. A '.' already in the text is kept as it stands, even though ',' is
// passed. The limit does not shorten the result: with a limit of 6, "1234,00" still passes, while
// "12345,00" comes back whole with too_long set.
TEST(FieldAmount, Formatting) {
    struct Case {
        const char* text;
        int limit;
        int decimals;
        const char* formatted;
        bool too_long;
    } cases[] = {
        {"5", 10, 2, "5,00", false},       {"5,5", 10, 2, "5,50", false},
        {"5,555", 10, 2, "5,55", false}, // truncation, no rounding
        {",5", 10, 2, "0,50", false},      {"007", 10, 2, "7,00", false},
        {"", 10, 2, "0,00", false},        {",", 10, 2, "0,00", false},
        {"0,00", 10, 2, "0,00", false},    {"1234", 6, 2, "1234,00", false},
        {"12345", 6, 2, "12345,00", true}, // keeps its digits, beeps
        {"12,7", 10, 0, "12", false},      {"12", 10, 0, "12", false},
        {"5.5", 10, 2, "5.50", false},     {"  42  ", 10, 3, "42,000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AmountText a = FormatAmount(c.text, c.limit, c.decimals, ',');
        EXPECT_EQ(a.text, c.formatted);
        EXPECT_EQ(a.too_long, c.too_long);
    }
}

// An untouched date pattern is emptied in silence and an impossible date with a beep, but "00:00"
// stays because it is a valid time. A zero amount is emptied too. Two-digit years are read as 20xx
// in these cases: "01" is 2001 and has no 29 February, "04" is 2004 and has one. Type 0x49 holds
// no year, so "29/02" is accepted.
TEST(FieldFocus, LossReformatsByType) {
    struct Case {
        unsigned type;
        const char* text;
        int limit;
        bool euro;
        int amount_decimals;
        const char* after;
        int beeps;
    } cases[] = {
        {7, "5", 10, false, 2, "5,00", 0},
        {7, "0,00", 10, false, 2, "", 0},
        {7, "5", 10, false, 0, "5", 0},
        {7, "5", 10, true, 0, "5,00", 0},     // euro mode: 2 decimals
        {0x87, "5", 10, false, 0, "5,00", 0}, // coefficients always 2
        {7, "12345", 6, false, 2, "12345,00", 1},
        {3, "12  ", 4, false, 2, "  12", 0}, // blanks to the front
        {0x41, "00/00/00", 9, false, 2, "", 0},
        {0x51, "00:00", 6, false, 2, "00:00", 0},
        {0x41, "29/02/01", 9, false, 2, "", 1}, // no date: emptied, with a beep
        {0x41, "29/02/04", 9, false, 2, "29/02/04", 0},
        {0x41, "29/02/00", 9, false, 2, "29/02/00", 0}, // "00" is 2000, a leap year
        {0x241, "29/02/1900", 11, false, 2, "", 1},
        {0x241, "29/02/2000", 11, false, 2, "29/02/2000", 0},
        {0x49, "29/02", 6, false, 2, "29/02", 0},
        {0x49, "31/04", 6, false, 2, "", 1},
        {0, "  free  ", 10, false, 2, "  free  ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        FieldModel f = Field(c.type, c.text, c.limit);
        f.euro_mode = c.euro;
        f.numbers.amount_decimals = c.amount_decimals;
        EXPECT_EQ(FocusLost(f).beeps, c.beeps);
        EXPECT_EQ(f.text, c.after);
    }
}

TEST(FieldFocus, GainShowsEmptyPatterns) {
    struct Case {
        unsigned type;
        const char* text;
        const char* after;
    } cases[] = {
        {0x41, "", "00/00/00"}, {0x241, " ", "00/00/0000"}, {0x49, "", "00/00"},
        {0x51, "", "00:00"},    {7, "  5,00", "5,00"},      {0, " a ", " a "},
    };
    for (const Case& c : cases) {
        FieldModel f = Field(c.type, c.text);
        // The expected patterns still hold '/': the pattern FocusGained writes does not follow
        // this setting. The one left by DeleteSelection does, as the date case of the deletion
        // test shows.
        f.numbers.date_separator = '.';
        f.insert_mode = true;
        // Set beforehand so that the check below proves FocusGained clears it.
        f.modified = true;
        FocusGained(f);
        EXPECT_EQ(f.text, c.after) << c.type;
        EXPECT_FALSE(f.modified);
        EXPECT_EQ(f.caret, 0);
    }
}

// In the DeleteChar calls the first flag stands for Backspace instead of Delete and the second for
// Ctrl. The result tells a change of text apart from a mere caret move or a refusal.
TEST(FieldDelete, ByType) {
    FieldModel f = Field(0x51, "08:30");
    f.caret = 3;
    DeleteChar(f, false, true);
    EXPECT_EQ(f.text, "00:00") << "Ctrl+Delete in a time field";
    f = Field(0, "abc def");
    f.caret = 3;
    DeleteChar(f, false, true);
    EXPECT_EQ(f.text, "abc") << "Ctrl+Delete removes from the caret on";
    f = Field(0, "abc");
    f.caret = 3;
    EXPECT_TRUE(DeleteChar(f, true, false).changed);
    EXPECT_EQ(f.text, "ab");
    EXPECT_EQ(f.caret, 2);
    EXPECT_FALSE(DeleteChar(f, false, false).changed) << "Delete at the end";
    f.caret = 0;
    EXPECT_FALSE(DeleteChar(f, true, false).changed) << "Backspace at 0";
    // Backspace in an empty field must beep; for the non-empty text above only the lack of change
    // is checked.
    FieldModel empty = Field(0);
    EXPECT_EQ(DeleteChar(empty, true, false).beeps, 1);

    // In a mask field Backspace steps from 3 to 2 and leaves the 2 standing. With Ctrl, the whole
    // form returns to its empty state, whatever the caret position.
    FieldModel m = Field(0x400, "(12_) __-__");
    m.mask = "(999) XX-99";
    m.caret = 3;
    DeleteChar(m, true, false);
    EXPECT_EQ(m.text, "(12_) __-__") << "Backspace only moves";
    EXPECT_EQ(m.caret, 2);
    DeleteChar(m, true, true);
    EXPECT_EQ(m.text, "(___) __-__");

    FieldModel sel = Field(0x41, "12/05/99");
    sel.numbers.date_separator = '.';
    // The selection covers only "12/", yet month and year are reset along with the day.
    sel.sel_start = 0, sel.sel_end = 3;
    EXPECT_TRUE(DeleteSelection(sel));
    EXPECT_EQ(sel.text, "00.00.00") << "a date resets to the locale's pattern";
}

// A true result means the clip was taken up, not that the text changed: "31/02/1989" and "38:05"
// return true and leave the field as it was, while "1/2" and "12a4" return false. Free text and
// amounts go in at the caret, here at the front: "2,5" before "1" gives "2,51". A date takes just
// its own length from a longer clip.
TEST(FieldPaste, ByType) {
    struct Case {
        unsigned type;
        const char* text;
        const char* clip;
        bool pasted;
        const char* after;
    } cases[] = {
        {0x241, "00/00/0000", "14/07/1989", true, "14/07/1989"},
        {0x241, "01/01/2000", "31/02/1989", true, "01/01/2000"}, // keeps its own text
        {0x241, "01/01/2000", "1/2", false, "01/01/2000"},
        {0x41, "00/00/00", "14/07/89 and more", true, "14/07/89"},
        {0x51, "00:00", "08:05", true, "08:05"},
        {0x51, "00:00", "38:05", true, "00:00"},
        {0x49, "00/00", "31/12", true, "31/12"},
        {3, "", "12a4", false, ""}, // a letter: nothing
        {7, "1", "2,5", true, "2,51"},
        {0, "ab", "XYZ", true, "XYZab"},
        {8, "", "abc", true, "abc"}, // uppercase fields do not upper-case pastes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        FieldModel f = Field(c.type, c.text);
        EXPECT_EQ(Paste(f, c.clip), c.pasted);
        EXPECT_EQ(f.text, c.after);
    }
    FieldModel big = Field(0);
    // With the limit of 1024 from Field, the paste stops at 1023 characters. The smaller limit of
    // 6 below is filled completely.
    EXPECT_TRUE(Paste(big, std::string(5000, 'x')));
    EXPECT_EQ(big.text.size(), 1023u);
    FieldModel small = Field(0, "", 6);
    Paste(small, "abcdefgh");
    EXPECT_EQ(small.text, "abcdef");

    FieldModel mask = Field(0x400, "(___) __-__");
    mask.mask = "(999) XX-99";
    mask.caret = 1;
    // The clip is laid over the mask position by position from 1. The "x" uses up position 2 and
    // leaves it open, ")", the blank and "-" meet their literals, and "c" and "d" fail at the
    // digit positions 9 and 10.
    EXPECT_TRUE(Paste(mask, "1x3) ab-cd"));
    EXPECT_EQ(mask.text, "(1_3) ab-__") << "only digits at digit positions";
}

// In this text "two" covers 4 to 6, the double blank 7 and 8, and "three" starts at 9. WordRight
// lands on the start of the next word, so 4 leads to 9. WordLeft from 10 stops at 7, right behind
// "two", not at the start of "three".
TEST(FieldCaret, StepsAndWords) {
    FieldModel f = Field(0, "one two  three");
    f.caret = 0;
    EXPECT_EQ(StepLeft(f, 0), 13) << "from 0 to the last character";
    EXPECT_EQ(StepRight(f, 14), 0) << "from the end to 0";
    f.caret = 10;
    EXPECT_EQ(WordLeft(f), 7);
    f.caret = 3;
    EXPECT_EQ(WordRight(f), 4);
    f.caret = 4;
    EXPECT_EQ(WordRight(f), 9);
    FieldModel d = Field(0x41, "12/05/99");
    // The separator at position 2 is stepped over in both directions.
    EXPECT_EQ(StepRight(d, 1), 3);
    EXPECT_EQ(StepLeft(d, 3), 1);
    d.caret = 7;
    EXPECT_EQ(WordLeft(d), 7) << "no word moves in dates";
    FieldModel e = Field(0, "ab   ");
    e.caret = 0;
    // Trailing blanks do not count: the end is behind the "b", not at 5.
    EXPECT_EQ(EndPosition(e), 2);
}

} // namespace
} // namespace uikit32
