/*
 * Checks the conversions between Windows-1252, code page 850, UTF-8 and UTF-16, first through the
 * zw helpers and then through the Windows-style calls built for the same job. Known pairs pin down
 * single characters, and loops over the byte values check round trips and case mapping. Failure
 * cases look at both the return value and the last error, which is reset beforehand so that an old
 * code cannot pass for a new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/characters.h"
#include "win/codepage.h"
#include "win/errors.h"
#include "zw/codepage.h"

namespace {

TEST(CodePage1252, KnownBytesMapToTheirUnicodeCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable character in Windows-1252 and map to the
    // control code of the same value. That lets every byte survive a round trip.
    const Case cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8C, 0x0152},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013},
        {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB5, 0x00B5},
        {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(zw::cp1252_to_unicode(c.byte), c.unicode);
        EXPECT_EQ(zw::unicode_to_cp1252(c.unicode), c.byte);
    }
    EXPECT_EQ(zw::unicode_to_cp1252(0x0080), -1) << "U+0080 is not the euro byte";
    EXPECT_EQ(zw::unicode_to_cp1252(0x4E00), -1);
}

TEST(CodePage1252, EveryByteSurvivesUtf8AndUtf16) {
    std::string all;
    // Starts at 1, so the string holds the 255 non-null byte values.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    bool lossless = false;
    EXPECT_EQ(zw::utf8_to_cp1252(zw::cp1252_to_utf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(zw::utf16_to_cp1252(zw::cp1252_to_utf16(all), &lossless), all);
    EXPECT_TRUE(lossless);
    // Shows the different encoded lengths: \xE9 becomes two bytes, while the euro at \x80 becomes
    // three.
    EXPECT_EQ(zw::cp1252_to_utf8("\xC9t\xE9 \x80"), "\xC3\x89t\xC3\xA9 \xE2\x82\xAC");
}

// Every case here must clear lossless, including the best fit ones: a similar letter is still not
// the original character.
TEST(CodePage1252, ForeignAndBrokenUtf8BecomesBestFitOrQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    // The number of question marks shows how broken input is counted: a truncated sequence gives
    // one, while overlong forms and encoded surrogates give one for each byte. Some literals are
    // split because a hex escape would otherwise swallow the following "b" as another digit.
    const Case cases[] = {
        {"\xC4\x80\xC5\x81odz", "ALodz"},  // best fit of Latin Extended-A
        {"\xE4\xB8\x80", "?"},            // no stand-in
        {"a\xFF"
         "b",
         "a?b"},  // a stray byte
        {"a\xE2\x82"
         "b",
         "a?b"},                   // a truncated sequence is one '?'
        {"\xC0\xAF", "??"},        // overlong
        {"\xED\xA0\x80", "???"},   // an encoded surrogate
        {"\xF0\x9F\x98\x80", "?"},  // outside the BMP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        bool lossless = true;
        EXPECT_EQ(zw::utf8_to_cp1252(c.utf8, &lossless), c.expected);
        EXPECT_FALSE(lossless);
    }
    // With the last argument false, best fit is off, so the letter that became "A" above is now a
    // question mark.
    EXPECT_EQ(zw::utf8_to_cp1252("\xC4\x80", nullptr, false), "?");
    bool lossless = false;
    EXPECT_EQ(zw::utf8_to_cp1252("\xE2\x80\x9Cq\xE2\x80\x9D", &lossless), "\x93q\x94")
        << "curly quotes are in 1252";
    EXPECT_TRUE(lossless);
    // A character outside the BMP has no place in 1252 but must pass through UTF-16 unharmed, as a
    // surrogate pair.
    EXPECT_EQ(zw::utf16_to_utf8(zw::utf8_to_utf16("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
}

TEST(CodePage850, KnownBytesAndAnsiOemRoundTrips) {
    EXPECT_EQ(zw::cp850_to_unicode(0x82), 0x00E9);
    EXPECT_EQ(zw::cp850_to_unicode(0x90), 0x00C9);
    EXPECT_EQ(zw::cp850_to_unicode(0x9C), 0x00A3);
    EXPECT_EQ(zw::cp850_to_unicode(0xD5), 0x0131);
    EXPECT_EQ(zw::cp850_to_unicode(0xE1), 0x00DF);
    EXPECT_EQ(zw::cp850_to_unicode(0xFF), 0x00A0);

    // The "5" stands in its own literal because it would otherwise be read as part of the hex
    // escape.
    char text[] = "\xC9l\xE9phant \xE0 \xA3"
                  "5";
    ASSERT_TRUE(CharToOem(text, text)) << "in place";
    EXPECT_STREQ(text, "\x90l\x82phant \x85 \x9C"
                       "5");
    ASSERT_TRUE(OemToChar(text, text));
    EXPECT_STREQ(text, "\xC9l\xE9phant \xE0 \xA3"
                       "5");

    // Every character both pages have makes the trip both ways.
    int shared = 0;
    for (int b = 1; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        if (zw::unicode_to_cp850(zw::cp1252_to_unicode(byte)) >= 0) {
            ++shared;
            EXPECT_EQ(zw::cp850_to_cp1252(zw::cp1252_to_cp850(byte)), byte) << b;
        }
        if (zw::unicode_to_cp1252(zw::cp850_to_unicode(byte)) >= 0)
            EXPECT_EQ(zw::cp1252_to_cp850(zw::cp850_to_cp1252(byte)), byte) << b;
    }
    // Guards against a loop that passes because it skipped nearly everything. The ASCII bytes from
    // 1 supply 127 of the 218, so at least 91 of the upper ones must be shared.
    EXPECT_GE(shared, 128 + 90);

    char box[] = "\xC9\xCD\xBB\xB3\xB0";
    char out[sizeof box];
    // sizeof counts the terminator too, so the null is converted along with the five characters
    // and out can be compared as a string.
    ASSERT_TRUE(OemToCharBuff(box, out, sizeof box));
    EXPECT_STREQ(out, "+=+|#") << "box drawing takes stand-ins";
    char ansi[] = "\x8A\x80";
    // A count of 2 leaves out the null, so the two bytes are checked one by one; what follows them
    // in out is left from the previous call.
    ASSERT_TRUE(CharToOemBuff(ansi, out, 2));
    EXPECT_EQ(out[0], 'S');
    EXPECT_EQ(out[1], '?') << "no euro in 850";
}

TEST(MultiByteToWideChar, BufferSizesTerminatorsAndErrors) {
    // An output size of 0 only asks for the length needed: two characters and the null make 3.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, nullptr, 0), 3) << "-1 counts the null";
    WCHAR out[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, out, 8), 3);
    EXPECT_EQ(out[0], 0x20AC);
    EXPECT_EQ(out[2], 0);
    // With an explicit length the null is neither converted nor counted.
    EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x82", 1, out, 8), 1);
    EXPECT_EQ(out[0], 0x00E9);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", 2, out, 8), 1);
    EXPECT_EQ(out[0], 0x00E9);

    struct Failure {
        UINT cp;
        DWORD flags;
        const char* text;
        int len;
        int out_len;
        DWORD error;
    };
    // The real buffer has 8 elements throughout; out_len is merely what the call is told. The
    // first row fails because four characters do not fit in 2, and the second because an input
    // length of 0 is refused rather than treated as empty text.
    const Failure failures[] = {
        {CP_ACP, 0, "abcd", 4, 2, ERROR_INSUFFICIENT_BUFFER},
        {CP_ACP, 0, "abcd", 0, 8, ERROR_INVALID_PARAMETER},
        {437, 0, "a", 1, 8, ERROR_INVALID_PARAMETER},
        {CP_UTF8, MB_PRECOMPOSED, "a", 1, 8, ERROR_INVALID_FLAGS},
        {CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, 8, ERROR_INVALID_FLAGS},
        {CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, 8, ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.error);
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(f.cp, f.flags, f.text, f.len, out, f.out_len), 0);
        EXPECT_EQ(GetLastError(), f.error);
    }
    // The same broken text that failed with MB_ERR_INVALID_CHARS converts without the flag, and
    // the stray byte becomes U+FFFD.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, out, 8), 2);
    EXPECT_EQ(out[1], 0xFFFD);
}

TEST(WideCharToMultiByte, DefaultCharactersBestFitAndUtf8Rules) {
    char out[16] = {};
    // Starts as TRUE so that the first call has to clear it.
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9\u20AC", -1, out, 16, nullptr, &used), 3);
    EXPECT_STREQ(out, "\xE9\x80");
    EXPECT_FALSE(used);

    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0100\u4E00", 2, out, 16, "*", &used), 2);
    EXPECT_EQ(std::string(out, 2), "A*") << "best fit, then the caller's default";
    EXPECT_TRUE(used);
    // Without best fit, and with no default given, the letter that was "A" above falls back to a
    // question mark.
    EXPECT_EQ(
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, u"\u0100", 1, out, 16, nullptr, &used),
        1);
    EXPECT_EQ(out[0], '?');
    EXPECT_EQ(WideCharToMultiByte(CP_OEMCP, 0, u"\u00E9", 1, out, 16, nullptr, nullptr), 1);
    EXPECT_EQ(out[0], '\x82');

    // Two bytes for the accented letter, four for the surrogate pair and one for the null make 7.
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, 0, u"\u00E9\U0001F600", -1, nullptr, 0, nullptr, nullptr), 7);
    SetLastError(0);
    // Passing a pointer for the used flag is enough to make the call fail, even though the default
    // character is null.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 16, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER))
        << "UTF-8 takes no default char";
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    // The lone surrogate becomes U+FFFD, three bytes in UTF-8, so the total is 1 + 3 + 1 = 5. With
    // WC_ERR_INVALID_CHARS the same text is an error.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, 16, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(out, 5), "a\xEF\xBF\xBD"
                                   "b");
    SetLastError(0);
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// Letter pairs of Windows-1252 as the code page chart gives them.
const char kLower[] = "abcdefghijklmnopqrstuvwxyz\x9A\x9C\x9E\xFF"
                      "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                      "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE";
// Paired with kLower by position, so both must keep the same order. Most accented pairs differ by
// 0x20, but \xFF pairs with \x9F, and \xD7 and \xF7 are left out because they are the
// multiplication and division signs.
const char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8A\x8C\x8E\x9F"
                      "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                      "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE";
// Letters without a partner: ƒ ª µ º ß.
const char kLowerOnly[] = "\x83\xAA\xB5\xBA\xDF";

TEST(Characters, CaseMappingOfEveryWindows1252Byte) {
    // A letter added to just one of the strings would shift the pairs after it; this stops the
    // build when the lengths differ.
    static_assert(sizeof kLower == sizeof kUpper);
    unsigned char expect_upper[256], expect_lower[256];
    // Each byte starts out mapping to itself, so bytes without a pair, those in kLowerOnly
    // included, are expected to stay unchanged.
    for (int b = 0; b < 256; ++b) expect_upper[b] = expect_lower[b] = static_cast<unsigned char>(b);
    // The bound leaves out the terminating nulls.
    for (std::size_t i = 0; i + 1 < sizeof kLower; ++i) {
        auto lo = static_cast<unsigned char>(kLower[i]), up = static_cast<unsigned char>(kUpper[i]);
        expect_upper[lo] = up;
        expect_lower[up] = lo;
    }
    char all[256];
    // Byte b sits at index b - 1 and the null at 255, so a single call on one string covers every
    // non-null byte.
    for (int b = 1; b < 256; ++b) all[b - 1] = static_cast<char>(b);
    all[255] = 0;
    char up[256], low[256];
    std::memcpy(up, all, 256);
    std::memcpy(low, all, 256);
    EXPECT_EQ(CharUpper(up), up);
    CharLower(low);
    // Beginning at 1 also matters for strchr, which would find a null character at the end of each
    // table.
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(static_cast<unsigned char>(up[b - 1]), expect_upper[b]) << "upper of " << b;
        EXPECT_EQ(static_cast<unsigned char>(low[b - 1]), expect_lower[b]) << "lower of " << b;
        const char ch = static_cast<char>(b);
        const bool is_lower = std::strchr(kLower, ch) || std::strchr(kLowerOnly, ch);
        const bool is_upper = std::strchr(kUpper, ch) != nullptr;
        EXPECT_EQ(IsCharLower(ch) != 0, is_lower) << b;
        EXPECT_EQ(IsCharUpper(ch) != 0, is_upper) << b;
        EXPECT_EQ(IsCharAlpha(ch) != 0, is_lower || is_upper) << b;
        EXPECT_EQ(IsCharAlphaNumeric(ch) != 0, is_lower || is_upper || (b >= '0' && b <= '9')) << b;
    }
}

TEST(Characters, SingleCharacterFormsBuffersAndStepping) {
    // A value that fits in the low 16 bits is taken as a character instead of an address, and the
    // converted character comes back in the same form.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpper(reinterpret_cast<LPSTR>(ULONG_PTR{0xE9}))),
              0xC9u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharLower(reinterpret_cast<LPSTR>(ULONG_PTR{0x9F}))),
              0xFFu);
    // The null in second place shows that the given count, not a terminator, ends the work.
    char buf[] = {'a', '\0', '\xFF', 'z'};
    EXPECT_EQ(CharUpperBuff(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), std::string("A\0\x9FZ", 4))
        << "nulls do not stop the buffer forms";

    const char text[] = "ab";
    EXPECT_EQ(CharNext(text), text + 1);
    EXPECT_EQ(CharNext(text + 2), text + 2) << "stays on the terminator";
    EXPECT_EQ(CharPrev(text, text + 2), text + 1);
    // Stepping back stops at the start of the string, as stepping forward stops at the terminator.
    EXPECT_EQ(CharPrev(text, text), text);
}

TEST(Characters, NameFoldingIgnoresWindowsCaseOnly) {
    EXPECT_TRUE(zw::equal_nocase_1252("Radio\xE9.TIF", "RADIO\xC9.tif"));
    EXPECT_TRUE(zw::equal_nocase_1252("\xFF", "\x9F"));
    // The sharp s is not expanded to "SS"; folding maps one byte to one byte.
    EXPECT_FALSE(zw::equal_nocase_1252("stra\xDF"
                                       "e",
                                       "STRASSE"));
    EXPECT_FALSE(zw::equal_nocase_1252("abc", "abcd"));
    EXPECT_LT(zw::compare_nocase_1252("abc", "ABD"), 0);
    EXPECT_GT(zw::compare_nocase_1252("b", "A"), 0);
    // \xB5 has no uppercase form in 1252, so folding leaves it alone.
    EXPECT_EQ(zw::fold_1252("\xE9t\xE9 \xB5"), "\xC9T\xC9 \xB5");
}

}  // namespace
