/*
 * Exercises the system services: message texts, MulDiv, version and computer name, environment
 * variables and the command line. Most tests run tables of inputs against expected results, then
 * look at refusals through the last error. Calls that would affect a real machine, such as
 * ExitWindowsEx, leave a record that the test reads back. Several settings are global to the
 * process, so tests that change them restore or clear them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/errors.h"
#include "win/format_message.h"
#include "win/memory.h"
#include "win/mul_div.h"
#include "win/process_environment.h"
#include "win/system_info.h"

namespace {

// Fetches a system message with inserts left alone, so that texts containing %1 need no arguments.
// The returned length must match the text, without the null.
std::string system_text(DWORD code, DWORD flags = 0) {
    char buf[512] = {};
    DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | flags,
                            nullptr, code, 0, buf, sizeof buf, nullptr);
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
}

TEST(FormatMessage, SystemTextsOfErrorCodes) {
    struct Case {
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
        {ERROR_SHARING_VIOLATION,
         "The process cannot access the file because it is being used by another process.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},  // inserts left alone
        {ERROR_CANCELLED, "The operation was canceled by the user.\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(system_text(c.code), c.text) << c.code;
    // The mask fills the whole width field of the flags, which means that line breaks stored in
    // the text are dropped. The closing \r\n becomes a single blank.
    EXPECT_EQ(system_text(ERROR_ACCESS_DENIED, FORMAT_MESSAGE_MAX_WIDTH_MASK), "Access is denied. ")
        << "with no width limit the text's own line break becomes a blank";

    char buf[64];
    SetLastError(0);
    EXPECT_EQ(
        FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buf, sizeof buf, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    // Ten bytes cannot hold the message, and the call then fails as a whole instead of cutting the
    // text.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_SHARING_VIOLATION, 0, buf,
                            10, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Without FORMAT_MESSAGE_IGNORE_INSERTS the %1 in this text asks for an argument, and none was
    // passed.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BAD_EXE_FORMAT, 0, buf,
                            sizeof buf, nullptr),
              0u)
        << "inserts without arguments";
}

TEST(FormatMessage, AllocatedBuffersAreFreedThroughTheirPointer) {
    std::size_t blocks = zw::global_block_count();
    LPSTR text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter is really the address of a pointer
    // to fill in, hence the cast of &text. The caller owns the block and must release it with
    // LocalFree; the block count taken at the start shows that nothing stays allocated.
    DWORD n = FormatMessage(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_PATH_NOT_FOUND, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(n, std::strlen(text));
    EXPECT_STREQ(text, "The system cannot find the path specified.\r\n");
    EXPECT_EQ(LocalFree(text), HLOCAL(nullptr));
    EXPECT_EQ(zw::global_block_count(), blocks);
}

// Formats a message string with its own variable arguments. The low byte of flags is the line
// width, so passing 10 wraps at ten characters.
std::string from_string(DWORD flags, const char* text, ...) {
    char buf[512] = {};
    va_list args;
    va_start(args, text);
    DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING | flags, text, 0, 0, buf, sizeof buf, &args);
    va_end(args);
    return n ? std::string(buf) : "<failed>";
}

TEST(FormatMessage, InsertsAndEscapesOfMessageStrings) {
    // An insert is a string unless a printf-style format follows between exclamation marks, as in
    // %2!d!. %n gives a \r\n.
    EXPECT_EQ(from_string(0, "%1 a %2!d! radios%n", "Dupont", 12), "Dupont a 12 radios\r\n");
    EXPECT_EQ(from_string(0, "%1!5s!|%2!-4u!|%3!04X!", "ab", 7u, 0xBEu), "   ab|7   |00BE");
    // %0 ends the message on the spot and adds no line break, so the rest is dropped.
    EXPECT_EQ(from_string(0, "100%% done%0 and more"), "100% done");
    EXPECT_EQ(from_string(0, "a%tb%.%!%r"), "a\tb.!\r");
    EXPECT_EQ(from_string(FORMAT_MESSAGE_IGNORE_INSERTS, "keep %1 and %2!d!%n"),
              "keep %1 and %2!d!\r\n");
    EXPECT_EQ(from_string(0, "%1!d"), "<failed>") << "an unterminated format";
    // "one two three" would take 13 characters, so the line breaks after "one two". "three four"
    // is exactly 10 and still fits.
    EXPECT_EQ(from_string(10, "one two three four five"), "one two\r\nthree four\r\nfive")
        << "wrapped at 10";

    // With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter points to pointer-sized values instead
    // of a va_list, hence the casts. Inserts pick entries by number, so %2 can come first. The
    // result has 6 + 6 + 5 = 17 characters.
    DWORD_PTR array[] = {reinterpret_cast<DWORD_PTR>("first"),
                         reinterpret_cast<DWORD_PTR>("second")};
    char buf[64];
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                            "%2 then %1", 0, 0, buf, sizeof buf, reinterpret_cast<va_list*>(array)),
              17u);
    EXPECT_STREQ(buf, "second then first");
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsOverflow) {
    struct Case {
        int a, b, c, expected;
    };
    // The product needs more than 32 bits: INT_MAX * INT_MAX / INT_MAX must come back as INT_MAX.
    // 11 * 96 / 72 is 14.67 and gives 15; 5 * 3 / -2 is -7.5 and gives -8. Failure is reported as
    // -1, which is also a valid result, as -1 * 1 / 2 shows, so callers cannot tell the two apart
    // by value.
    const Case cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {1, -1, 2, -1},
        {-1, -1, 2, 1},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-8, 1, 3, -3},
        {5, 3, -2, -8},
        {9, 96, 72, 12},
        {11, 96, 72, 15},
        {9, 120, 72, 15},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1},  // too big
        {INT_MIN, 2, 1, -1},
        {10, 10, 0, -1},  // division by zero
        {INT_MIN, 1, 1, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

// The Windows family and the computer name are global, so they are set back after each test, even
// when an ASSERT leaves it early.
class SystemInfo : public ::testing::Test {
  protected:
    void TearDown() override {
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        zw::set_computer_name("");
    }
};

TEST_F(SystemInfo, VersionOfEachFamily) {
    OSVERSIONINFO info{};
    // The caller must fill in the size before the call, since it tells GetVersionEx which
    // structure it has been given.
    info.dwOSVersionInfoSize = sizeof info;
    zw::set_windows_family(zw::WindowsFamily::Win9x);
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 10u);
    EXPECT_EQ(LOWORD(info.dwBuildNumber), 2222);
    // 0x040A is major 4 and minor 10, one byte each, so on this family the build number proper is
    // the low word, 2222.
    EXPECT_EQ(HIWORD(info.dwBuildNumber), 0x040A) << "9x keeps the version in the high word";
    // GetVersion puts the major version in the lowest byte and the minor in the next: 4 and 10
    // give 0x0A04.
    EXPECT_EQ(GetVersion() & 0xFFFF, 0x0A04u);
    EXPECT_NE(GetVersion() & 0x80000000u, 0u) << "the 9x family sets the high bit";
    OSVERSIONINFOEX ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    EXPECT_FALSE(GetVersionEx(&ex)) << "no extended structure on 9x";

    zw::set_windows_family(zw::WindowsFamily::Nt);
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 2600u);
    // The high word 0x0A28 is build 2600, and 0x0105 is minor 1 over major 5. The top bit is
    // clear, which marks the NT family.
    EXPECT_EQ(GetVersion(), 0x0A280105u);
    ASSERT_TRUE(GetVersionEx(&ex));
    EXPECT_EQ(ex.wServicePackMajor, 3);
    EXPECT_STREQ(ex.szCSDVersion, "Service Pack 3");

    // Twelve matches neither structure's size, so the call is refused before any version is filled
    // in.
    info.dwOSVersionInfoSize = 12;
    SetLastError(0);
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SystemInfo, ComputerNameIsUpperCaseAndAtMostFifteenCharacters) {
    zw::set_computer_name("poste-radio-\xe9tage-2");
    char buf[32];
    DWORD size = sizeof buf;
    ASSERT_TRUE(GetComputerName(buf, &size));
    // Twelve characters up to the second hyphen plus three more make 15. The accented letter is
    // upper-cased too, from \xE9 to \xC9.
    EXPECT_STREQ(buf, "POSTE-RADIO-\xC9TA");
    EXPECT_EQ(size, 15u);
    // size is both input and output: it goes in as the buffer's capacity and comes back as the
    // length without the null on success. A capacity of 15 leaves no room for the null.
    size = 15;
    SetLastError(0);
    EXPECT_FALSE(GetComputerName(buf, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 16u) << "the size needed, with the null";
    zw::set_computer_name("");
    size = sizeof buf;
    ASSERT_TRUE(GetComputerName(buf, &size));
    EXPECT_GT(size, 0u) << "the host's own name";
}

TEST_F(SystemInfo, ErrorModeDebugOutputAndExitRequestsAreRecorded) {
    // SetErrorMode returns the mode it replaces, so the second call both restores the old mode and
    // reveals the one just set.
    UINT before = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(before),
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    zw::clear_debug_output();
    // The e is written as \x65 because a plain e after \xe9 would be taken as part of the escape.
    OutputDebugString("Acquisition arm\xe9\x65\n");
    OutputDebugString(nullptr);
    EXPECT_EQ(zw::debug_output(), (std::vector<std::string>{"Acquisition arm\xe9\x65\n", ""}));
    // Requests pile up in a global list, so it is emptied first for the count of 1 to hold.
    zw::clear_exit_windows_requests();
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0));
    auto requests = zw::exit_windows_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].flags, static_cast<UINT>(EWX_SHUTDOWN | EWX_FORCE));
}

TEST(Environment, NamesIgnoreCaseAndValuesCrossInUtf8) {
    ASSERT_TRUE(SetEnvironmentVariable("ZW_CORE_TEST", "Caf\xE9"));
    EXPECT_STREQ(std::getenv("ZW_CORE_TEST"), "Caf\xC3\xA9") << "UTF-8 on the Linux side";
    char buf[16];
    // On success the result is the length without the null, 4 for "Caf\xE9" in the ANSI code page,
    // although the stored UTF-8 value takes 5 bytes.
    EXPECT_EQ(GetEnvironmentVariable("zw_core_test", buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "Caf\xE9");
    EXPECT_EQ(GetEnvironmentVariable("ZW_CORE_TEST", buf, 4), 5u) << "too small: the size needed";
    ASSERT_TRUE(SetEnvironmentVariable("Zw_Core_Test", "x"));
    EXPECT_STREQ(std::getenv("ZW_CORE_TEST"), "x") << "the existing variable, not a second one";
    // A null value deletes the variable, which also cleans up after the test.
    ASSERT_TRUE(SetEnvironmentVariable("ZW_CORE_TEST", nullptr));
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariable("ZW_CORE_TEST", buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    // A name cannot contain =, as that sign separates name and value in the environment.
    EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
}

TEST(CommandLine, SplittingFollowsTheRuntimesDocumentedExamples) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Backslashes count as escapes only in front of a quote: each pair gives one backslash, and an
    // odd one left over makes the quote literal. So a\\\"b, with three, gives a\"b, and a\\\\"b
    // c", with four, gives a\\b c. Within quotes a doubled quote adds one quote and the quoted
    // part goes on.
    const Case cases[] = {
        // The reference's table, after a program name.
        {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
        {"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
        {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
        {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
        {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
        {"prog a\"b\"\" c d", {"prog", "ab\" c d"}}, // "" keeps the quoted part open to the end
        {"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
        {"prog \"\" x", {"prog", "", "x"}},
        // The program name: quotes only group, backslashes are plain, blanks end it.
        {"\"C:\\Program Files\\x.exe\"  a\tb", {"C:\\Program Files\\x.exe", "a", "b"}},
        {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
        {"C:\\a\\\\\"b c\"d e", {"C:\\a\\\\b cd", "e"}},
        {"  \"unclosed name", {"unclosed name"}},
        {" \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(zw::split_command_line(c.line), c.args) << c.line;
}

TEST(CommandLine, JoinedArgumentsSplitBackTheSame) {
    const std::vector<std::string> args = {"C:\\Zenla\\xrstation.exe", "/P:Dupont \xC9lise", "",
                                           "q\"uote", "dir\\"};
    std::string joined = zw::join_command_line(args);
    EXPECT_EQ(joined, "C:\\Zenla\\xrstation.exe \"/P:Dupont \xC9lise\" \"\" \"q\\\"uote\" dir\\");
    EXPECT_EQ(zw::split_command_line(joined), args);
    // A program name with blanks and a final backslash is quoted without escapes.
    const std::vector<std::string> spaced = {"C:\\Mes programmes\\", "a b\\"};
    joined = zw::join_command_line(spaced);
    // The argument's final backslash is doubled because it stands before the closing quote, where
    // a single one would make that quote literal. The program name's is not, since there
    // backslashes are plain.
    EXPECT_EQ(joined, "\"C:\\Mes programmes\\\" \"a b\\\\\"");
    EXPECT_EQ(zw::split_command_line(joined), spaced);

    zw::set_command_line("xrstation.exe /LINK 42");
    EXPECT_STREQ(GetCommandLine(), "xrstation.exe /LINK 42");
    EXPECT_GT(GetCurrentProcessId(), 0u);
    EXPECT_GT(GetCurrentThreadId(), 0u);
}

}  // namespace
