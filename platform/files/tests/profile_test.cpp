// INI files with the semantics of the profile calls.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "win/files.h"
#include "win/profile.h"

namespace {

using files_test::DriveFixture;
using files_test::run_in_child;

// Every test starts with its own drive C: and the same INI text at kFile, so a test may rewrite or
// lock the file without touching the next one.
class ProfileTest : public DriveFixture {
  protected:
    void SetUp() override {
        // The base SetUp goes first because it maps the drive that write_file then creates the INI
        // file on.
        DriveFixture::SetUp();
        ASSERT_TRUE(write_file("C:\\ZENLA01.INI", kFixture));
    }
    static constexpr const char* kFile = "C:\\ZENLA01.INI";
    // Several tests compare against these exact bytes or against lengths taken from them, so a
    // change here means recounting their expected values. Two section names differ only in case,
    // [Intl] and [intl], which shows which one a lookup picks and which one a delete leaves alone.
    static constexpr const char* kFixture = "; workstation settings\r\n"
                                            "[Intl]\r\n"
                                            "sLanguage=FRA\r\n"
                                            "Quoted = \"  padded  \"\r\n"
                                            "Single='x'\r\n"
                                            "Mismatch=\"abc'\r\n"
                                            "Empty=\r\n"
                                            "Trail=value   \r\n"
                                            "iCountry=33\r\n"
                                            "Neg=-5\r\n"
                                            "Hex=0x1F\r\n"
                                            "Junk=12abc\r\n"
                                            "Text=abc\r\n"
                                            "a line without equals\r\n"
                                            "\r\n"
                                            "[Other]\r\n"
                                            "a=1\r\n"
                                            "[intl]\r\n"
                                            "sLanguage=DUP\r\n";
};

// Returns exactly the characters the call reports for a single value. When section or key is null
// the result is a list, and one more byte is taken so that the NUL closing the list can be
// compared too.
std::string get(const char* section, const char* key, const char* def, const char* file,
                DWORD size = 256, DWORD* count = nullptr) {
    // The filler is a byte that is not NUL, so a terminator the call did not write cannot pass for
    // one.
    std::string buf(size, '\x7F');
    DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
    if (count) *count = n;
    // For the section names n is 11 and 12 bytes come back; for an empty list n is 0 and one NUL
    // comes back.
    return buf.substr(0, n + ((section && key) ? 0 : 1));
}

// Besides the values, this pins down the default: it is returned when the key or the section is
// missing, and a null default gives an empty string.
TEST_F(ProfileTest, StringsAsTheReferenceReturnsThem) {
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string expected;
    } cases[] = {
        {"intl", "SLANGUAGE", "?", "FRA"},     // first section of a name, any case
        {"Intl", "Quoted", "?", "  padded  "}, // quotes go, what they enclose stays
        {"Intl", "Single", "?", "x"},
        {"Intl", "Mismatch", "?", "\"abc'"},
        {"Intl", "Empty", "default", ""}, // an empty value is not a missing key
        {"Intl", "Trail", "?", "value"},
        {"Intl", "missing", "def  ", "def"}, // trailing blanks of the default go
        {"Nowhere", "k", "def", "def"},
        {"Intl", "missing", nullptr, ""},
    };
    for (const auto& c : cases) {
        DWORD n = 0;
        EXPECT_EQ(get(c.section, c.key, c.def, kFile, 256, &n), c.expected) << c.key;
        // The count leaves out the terminating NUL, so it equals the length of the text: 3 for
        // FRA, 10 for the padded value with its blanks.
        EXPECT_EQ(n, c.expected.size()) << c.key;
    }
}

// A single value is cut to nSize - 1 characters and one NUL. A list is cut to nSize - 2 and two
// NULs, because its end is marked by an empty string.
TEST_F(ProfileTest, CountsWhenTheBufferIsTooSmall) {
    char buf[16];
    // FRA and its NUL need 4 bytes, so 4 is the smallest buffer that cuts nothing.
    EXPECT_EQ(GetPrivateProfileString("Intl", "sLanguage", "", buf, 4, kFile), 3u);
    EXPECT_STREQ(buf, "FRA");
    EXPECT_EQ(GetPrivateProfileString("Intl", "sLanguage", "", buf, 3, kFile), 2u); // nSize - 1
    EXPECT_STREQ(buf, "FR");

    DWORD n = 0;
    // The length is given because the literal holds NULs. Intl and Other with a NUL each make 5 +
    // 6 = 11, and the closing NUL is the twelfth byte. The second [intl] is not listed again.
    EXPECT_EQ(get(nullptr, nullptr, "", kFile, 256, &n), std::string("Intl\0Other\0\0", 12));
    EXPECT_EQ(n, 11u);
    char small[8];
    // With 8 bytes, six are left for text: Intl, its NUL and the O of Other. The last two hold the
    // NULs.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, kFile),
              6u); // nSize - 2
    EXPECT_EQ(std::string(small, 8), std::string("Intl\0O\0\0", 8));
    EXPECT_EQ(get("other", nullptr, "", kFile, 256, &n), std::string("a\0\0", 3));
    EXPECT_EQ(n, 2u);

    // A section comes back as whole lines, here a=1 with its NUL, which makes 4. With a size of 4
    // below, only a= fits before the two NULs.
    EXPECT_EQ(GetPrivateProfileSection("Other", buf, sizeof buf, kFile), 4u);
    EXPECT_EQ(std::string(buf, 5), std::string("a=1\0\0", 5));
    EXPECT_EQ(GetPrivateProfileSection("Other", buf, 4, kFile), 2u);
    EXPECT_EQ(std::string(buf, 4), std::string("a=\0\0", 4));
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, sizeof buf, kFile), 11u);

    // The error code is cleared so that the one checked below must come from this lookup. A
    // missing file still yields the default.
    SetLastError(0);
    EXPECT_EQ(get("s", "k", "none", "C:\\missing.ini"), "none");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(get(nullptr, nullptr, "", "C:\\missing.ini"), std::string("\0", 1));
}

// The result is unsigned, so -5 and a default of -1 are compared after a cast. Digits are read up
// to the first character that does not fit: 12abc gives 12, and abc gives 0 rather than the
// default 7. The default is used for an empty value and for a missing key.
TEST_F(ProfileTest, Integers) {
    struct Case {
        const char* key;
        INT def;
        UINT expected;
    } cases[] = {
        {"iCountry", 0, 33},
        {"Neg", 0, static_cast<UINT>(-5)},
        {"Hex", 0, 31},
        {"Junk", 0, 12},
        {"Text", 7, 0},
        {"Empty", 7, 7},
        {"missing", -1, static_cast<UINT>(-1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("INTL", c.key, c.def, kFile), c.expected) << c.key;
}

// The edits build on each other and the bytes are compared once after them. Deleting the first
// [Intl] also takes the lines changed or removed in it earlier, so what the comparison shows is
// the comment at the top, the other sections and their order.
TEST_F(ProfileTest, WritesKeepEverythingElseOfTheFile) {
    ASSERT_TRUE(WritePrivateProfileString("Intl", "sLanguage", "ENU", kFile));
    // The new key goes at the end of its own section, before the [intl] that follows, and not at
    // the end of the file.
    ASSERT_TRUE(WritePrivateProfileString("Other", "b", "2", kFile));
    // A section that does not exist is added at the end after a blank line, and the byte 0xE7 must
    // reach the file unchanged.
    ASSERT_TRUE(WritePrivateProfileString("New", "k", "Fran\xE7ois", kFile));
    ASSERT_TRUE(WritePrivateProfileString("Intl", "Junk", nullptr, kFile)); // deletes a key
    ASSERT_TRUE(
        WritePrivateProfileString("intl", nullptr, nullptr, kFile)); // deletes the first [Intl]
    EXPECT_EQ(read_file(kFile), "; workstation settings\r\n"
                                "[Other]\r\n"
                                "a=1\r\n"
                                "b=2\r\n"
                                "[intl]\r\n"
                                "sLanguage=DUP\r\n"
                                "\r\n"
                                "[New]\r\n"
                                "k=Fran\xE7ois\r\n");
    // Deleting what is not there changes nothing and creates no file.
    EXPECT_TRUE(WritePrivateProfileString("X", nullptr, nullptr, "C:\\none.ini"));
    EXPECT_EQ(GetFileAttributes("C:\\none.ini"), INVALID_FILE_ATTRIBUTES);

    // The literal's own hidden NUL follows the written one, which gives the double NUL that ends
    // the list of lines.
    const char section[] = "x=1\0y=2\0";
    ASSERT_TRUE(WritePrivateProfileSection("Other", section, kFile));
    char buf[64];
    // The new lines replace the section's old ones: two lines of 4 bytes each make 8, so neither
    // a=1 nor b=2 is still there.
    EXPECT_EQ(GetPrivateProfileSection("Other", buf, sizeof buf, kFile), 8u);
    EXPECT_EQ(std::string(buf, 9), std::string("x=1\0y=2\0\0", 9));
}

// Each CR and each LF in a value is stored as one blank. The text stays on the line of its key,
// [Evil] never becomes a section, and the two line breaks read back as two pairs of blanks.
TEST_F(ProfileTest, LineBreaksCannotAddLines) {
    ASSERT_TRUE(
        WritePrivateProfileString("Patient", "Name", "Dupont\r\n[Evil]\r\nPassword=", kFile));
    char buf[64];
    EXPECT_EQ(GetPrivateProfileString("Evil", "Password", "none", buf, sizeof buf, kFile), 4u);
    EXPECT_STREQ(buf, "none");
    GetPrivateProfileString("Patient", "Name", "", buf, sizeof buf, kFile);
    EXPECT_STREQ(buf, "Dupont  [Evil]  Password=");
}

// A file name without a folder means the Windows folder, and the calls without a file name use
// WIN.INI there.
TEST_F(ProfileTest, BareNamesAndWinIniLiveInTheWindowsFolder) {
    ASSERT_TRUE(WriteProfileString("Intl", "sLanguage", "FRA"));
    ASSERT_TRUE(WritePrivateProfileString("STV", "Card", "1", "zwdevice.ini"));
    // The first section of a new file has no blank line before it, unlike a section added to
    // existing text.
    EXPECT_EQ(read_file("C:\\WINDOWS\\WIN.INI"), "[Intl]\r\nsLanguage=FRA\r\n");
    // Reading by full path in another case proves that the bare name led to this same file.
    EXPECT_EQ(GetPrivateProfileInt("stv", "card", 0, "C:\\windows\\ZWDEVICE.INI"), 1u);
    char buf[8];
    EXPECT_EQ(GetProfileString("intl", "slanguage", "", buf, sizeof buf), 3u);
    // The value is FRA, which has no leading digits, so the result is 0 and not the default 9.
    EXPECT_EQ(GetProfileInt("Intl", "sLanguage", 9), 0u);
    // A write creates a missing file but not a missing folder.
    EXPECT_FALSE(WritePrivateProfileString("a", "b", "c", "C:\\nofolder\\x.ini"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, ReadOnlyAndHeldFilesAreNotRewritten) {
    ASSERT_TRUE(SetFileAttributes(kFile, FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WritePrivateProfileString("Intl", "sLanguage", "ENU", kFile));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The attribute is taken off again so that the next failure can only come from the open
    // handle.
    ASSERT_TRUE(SetFileAttributes(kFile, FILE_ATTRIBUTE_NORMAL));
    // This handle shares reading but not writing, so a write is refused for as long as it is open,
    // even within the same process.
    HANDLE h = CreateFile(kFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WritePrivateProfileString("Intl", "sLanguage", "ENU", kFile));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    // Both refused writes must leave the file byte for byte as it was.
    EXPECT_EQ(read_file(kFile), kFixture);
}

// The first read lets this process see the old value. If it then answered from a copy kept in
// memory, the second read would still give FRA instead of the child's ENC.
TEST_F(ProfileTest, AnotherProcessSeesAWriteAtOnce) {
    char buf[16];
    EXPECT_EQ(GetPrivateProfileString("Intl", "sLanguage", "", buf, sizeof buf, kFile), 3u);
    ASSERT_EQ(run_in_child([] {
                  return WritePrivateProfileString("Intl", "sLanguage", "ENC", kFile) == TRUE;
              }),
              0);
    GetPrivateProfileString("Intl", "sLanguage", "", buf, sizeof buf, kFile);
    EXPECT_STREQ(buf, "ENC");
}

// Each process writes 40 keys under its own letter, a0 to a39 and b0 to b39, into one section.
// Each value equals its key, so a lost or mixed-up line shows in the comparison.
TEST_F(ProfileTest, TwoWritingProcessesLoseNothing) {
    constexpr int kKeys = 40;
    // Returns a callable without arguments that keeps its letter by value, so the same code can
    // run in the child and in this process.
    auto writer = [](char who) {
        return [who] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = std::string(1, who) + std::to_string(i);
                if (!WritePrivateProfileString("Shared", key.c_str(), key.c_str(), kFile))
                    return false;
            }
            return true;
        };
    };
    files_test::HeldChild a([&] { return writer('a')(); });
    EXPECT_TRUE(writer('b')());
    // The child is ended and waited for before the keys are read. ready() keeps its answer after
    // stop().
    a.stop();
    EXPECT_TRUE(a.ready());
    char buf[8];
    for (int i = 0; i < kKeys; ++i)
        for (char who : {'a', 'b'}) {
            std::string key = std::string(1, who) + std::to_string(i);
            GetPrivateProfileString("Shared", key.c_str(), "", buf, sizeof buf, kFile);
            EXPECT_EQ(key, buf);
        }
    // Nothing else is left in the folder.
    WIN32_FIND_DATA fd{};
    // FindFirstFile already delivers an entry, hence the count before the first FindNextFile. Only
    // the INI file may be found, so a temporary or lock file left behind would raise the count to
    // 2.
    HANDLE h = FindFirstFile("C:\\*", &fd);
    int count = 0;
    do ++count;
    while (FindNextFile(h, &fd));
    FindClose(h);
    EXPECT_EQ(count, 1);
}

} // namespace

#include "zw/intl_settings.h"
#include "zw/locale_table.h"

namespace {

// Each country is set over the one before it in the same WIN.INI, so a value that was not replaced
// fails in the next round. The two Canadian rows share code 2 and are told apart by language,
// decimal sign and locale.
TEST_F(ProfileTest, CountrySettingsInWinIni) {
    struct Case {
        zw::intl::Country country;
        const char* language;
        UINT code;
        const char* decimal;
        // The low ten bits of a locale are the language and the bits above them the variant:
        // 0x040C, 0x0C0C and 0x100C all have 0x0C, French, with variants 1, 3 and 4.
        LCID locale;
    } cases[] = {
        {zw::intl::Country::France, "FRA", 33, ",", 0x040C},
        {zw::intl::Country::UnitedStates, "ENU", 1, ".", 0x0409},
        {zw::intl::Country::EnglishCanada, "ENC", 2, ".", 0x1009},
        {zw::intl::Country::FrenchCanada, "FRC", 2, ",", 0x0C0C},
        {zw::intl::Country::Switzerland, "FRS", 41, ".", 0x100C},
        {zw::intl::Country::Japan, "JPN", 81, ".", 0x0411},
        {zw::intl::Country::Italy, "ITA", 39, ",", 0x0410},
        {zw::intl::Country::Spain, "ESP", 34, ",", 0x040A},
        {zw::intl::Country::Germany, "DEU", 49, ",", 0x0407},
        {zw::intl::Country::Netherlands, "NLD", 31, ",", 0x0413},
        {zw::intl::Country::Portugal, "PTG", 351, ",", 0x0816},
    };
    for (const auto& c : cases) {
        zw::intl::set_country(c.country);
        char buf[32];
        GetProfileString("intl", "sLanguage", "", buf, sizeof buf);
        EXPECT_STREQ(buf, c.language);
        GetProfileString("intl", "sDecimal", "", buf, sizeof buf);
        EXPECT_STREQ(buf, c.decimal);
        EXPECT_EQ(GetProfileInt("intl", "iCountry", 0), c.code);
        // The country's name is only required not to be empty; its wording is not fixed here.
        EXPECT_GT(GetProfileString("intl", "sCountry", "", buf, sizeof buf), 0u);
        EXPECT_EQ(zw::user_locale(), c.locale);
    }
    // The fixture does not touch the locale, so the test itself sets it to 0 at its end.
    zw::set_user_locale(LCID(0));
}

} // namespace
