/*
 * Covers the Win32 string helpers, the wsprintf family and thread local storage. The string tests
 * compare against tables, with guard bytes behind the buffers where a limit matters. The storage
 * test takes one slot through allocation, use from two threads, release and reuse, in that order,
 * since each step relies on the one before.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>

#include "win/errors.h"
#include "win/strings.h"
#include "win/thread_storage.h"

namespace {

TEST(Strings, LstrcpynCopiesAtMostNMinusOneAndTerminates) {
    struct Case {
        const char* src;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"hello", 6, "hello"}, {"hello", 10, "hello"}, {"hello", 5, "hell"},
        {"hello", 2, "h"},     {"hello", 1, ""},       {"", 4, ""},
    };
    // The buffer is filled with '#' so that stray writes show. With n = 5 "hello" becomes "hell"
    // plus the null, and bytes 5 to 15 must still be '#'.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " n=" << c.n);
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(lstrcpyn(buf, c.src, c.n), buf);
        EXPECT_STREQ(buf, c.expected);
        for (std::size_t i = static_cast<std::size_t>(c.n); i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], '#') << "wrote past n at " << i;
    }
    char untouched[] = "keep";
    // With n = 0 there is no room even for a null, so the target stays as it was and is still
    // returned.
    EXPECT_EQ(lstrcpyn(untouched, "x", 0), untouched);
    EXPECT_STREQ(untouched, "keep");
}

TEST(Strings, CopyConcatenateAndLengthAcceptNull) {
    char buf[16] = "ab";
    EXPECT_EQ(lstrcat(buf, "cd"), buf);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(lstrcpy(buf, "xyz"), buf);
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(lstrlen(buf), 3);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(nullptr, "a"), nullptr);
    // A null source makes lstrcat return null, although the target is valid.
    EXPECT_EQ(lstrcat(buf, nullptr), nullptr);
}

TEST(Strings, LstrcmpSortsLikeWordsNotBytes) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;  // lstrcmp
        int cmpi;  // lstrcmpi
    };
    // Letters are compared first, then accents, then case, and the hyphen and apostrophe last. In
    // "cot\xE9" against "c\xF4te" the letters are equal and the first accent difference is at the
    // second letter, where plain o sorts before \xF4, hence -1.
    const Case cases[] = {
        {"a", "B", -1, -1},  // bytes would say 'a' > 'B'
        {"a", "A", -1, 0},  // lower case first; equal ignoring case
        {"Zoe", "zoe", 1, 0},
        {"e", "\xE9", -1, -1},  // é right after e...
        {"\xE9", "f", -1, -1},  // ...and before f, not after z
        {"\xE9t\xE9", "\xC9T\xC9", -1, 0},
        {"cote", "c\xF4te", -1, -1},    // accents after letters
        {"cot\xE9", "c\xF4te", -1, -1},  // first accent difference decides
        {"co-op", "coo", 1, 1},         // the hyphen weighs least
        {"coop", "co-op", -1, -1},
        {"it's", "its", 1, 1},
        {"9", "a", -1, -1},     // digits before letters
        {"!", "0", -1, -1},     // symbols before digits
        {"ae", "\xE6", -1, -1},  // æ next to ae
        {"\xE6", "af", -1, -1},
        {"Dupont", "Dupont", 0, 0},
        {"", "a", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        // Swapping the arguments must flip the sign exactly, which also holds the results to -1, 0
        // and 1.
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
    }
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
}

// Formats through wvsprintf and checks that the returned count matches the text. The buffer is
// larger than the 1024 bytes the call can write at most.
std::string fmt(const char* format, ...) {
    char buf[1100];
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buf, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
    return buf;
}

TEST(Wsprintf, FormatsOfTheWindowsSubset) {
    // A u literal is needed because WCHAR is a 16-bit unit here, unlike wchar_t on Linux.
    const WCHAR wide[] = u"\u00E9t\u00E9";
    struct Case {
        std::string got;
        const char* expected;
    };
    // The h size keeps the low 16 bits: 65535 reads -1 when signed and 65537 reads 1. The l size
    // means 32 bits as on Windows, and I64 means 64. The lowest int is written as -2147483647 - 1
    // because 2147483648 does not fit in an int. Wide text is converted to the ANSI code page, so
    // 0x20AC comes out as \x80.
    const Case cases[] = {
        {fmt("%d|%i", 42, -7), "42|-7"},
        {fmt("[%5d][%-5d][%05d]", 42, 42, -42), "[   42][42   ][-0042]"},
        {fmt("%.3d|%.0d|%.d", 7, 0, 0), "007|0|0"},  // precision 0 still prints a digit
        {fmt("%u", -1), "4294967295"},
        {fmt("%x %X %#x %#X", 255, 255, 255, 255), "ff FF 0xff 0XFF"},
        {fmt("%08lX", 0xBEEFu), "0000BEEF"},
        {fmt("%ld %lu %lx", -2147483647 - 1, 3000000000u, 0xFFFFFFFFu),
         "-2147483648 3000000000 ffffffff"},
        {fmt("%hd %hu", 65535, 65537), "-1 1"},
        {fmt("%I64d %I64u", -5LL, 1ULL << 40), "-5 1099511627776"},
        {fmt("%c%c", 'o', 'k'), "ok"},
        {fmt("<%c>", 0), "<>"},  // null characters are skipped
        {fmt("%s|%.2s|%5s|%-5s|", "abc", "abc", "ab", "ab"), "abc|ab|   ab|ab   |"},
        {fmt("%s", static_cast<const char*>(nullptr)), "(null)"},
        {fmt("%ls %S %lc", wide, wide, 0x20AC), "\xE9t\xE9 \xE9t\xE9 \x80"},
        {fmt("100%% %y"), "100% y"},  // an unknown type prints itself
        {fmt("%s:%d", "Patient \xC9lise", 12), "Patient \xC9lise:12"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Wsprintf, OutputStopsAt1023CharactersPlusNull) {
    std::string longer(2000, 'x');
    char buf[1100];
    std::memset(buf, '#', sizeof buf);
    // The arguments would give 2004 characters. The cut leaves 1023 plus the null at index 1023,
    // so the byte at 1024 keeps its guard.
    EXPECT_EQ(wsprintf(buf, "%s%s", longer.c_str(), "tail"), 1023);
    EXPECT_EQ(buf[1023], '\0');
    EXPECT_EQ(buf[1024], '#') << "nothing written past 1024 bytes";
    // Text copied straight from the format is subject to the same limit as inserted arguments.
    std::string fmt_only(1500, 'y');
    EXPECT_EQ(wsprintf(buf, fmt_only.c_str()), 1023);
}

TEST(ThreadStorage, SlotsArePerThreadAndStartAtZero) {
    DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    // A nonzero error is planted so that the later ERROR_SUCCESS must have been written by
    // TlsGetValue. That is how a caller tells a stored null from a failure.
    SetLastError(99);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a stored 0 is not a failure";
    int mine = 1, theirs = 2;
    ASSERT_TRUE(TlsSetValue(index, &mine));
    // The new thread sees null although this one has stored a pointer. It is joined at once, so
    // its references to the locals stay valid.
    std::thread([&] {
        EXPECT_EQ(TlsGetValue(index), nullptr);
        TlsSetValue(index, &theirs);
        EXPECT_EQ(TlsGetValue(index), &theirs);
    }).join();
    EXPECT_EQ(TlsGetValue(index), &mine);

    ASSERT_TRUE(TlsFree(index));
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(TlsFree(index));
    DWORD again = TlsAlloc();
    EXPECT_EQ(again, index) << "the freed slot is handed out again";
    EXPECT_EQ(TlsGetValue(again), nullptr) << "a reused slot reads 0, not the old value";
    TlsFree(again);
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &mine));
}

}  // namespace
