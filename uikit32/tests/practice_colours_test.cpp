// Practice colours in "CABINET<n>.INI" of the common data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_fixture.h"
#include "library_state.h"
#include "practice_colours.h"
#include "uikit32/uikit32.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/test_input.h"

namespace uikit32::test {
namespace {

// Checks how the library finds, parses, stores and caches the colour value of a practice, and how
// it derives other shades and the aspect from its settings. The fixture points the library at
// C:\DATAS and empties the colour cache, since a value cached by an earlier test would be returned
// without a look at the file. Tests then place raw values with Put and read them back through
// ReadPractice.
class PracticeColoursTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        CreateDirectory("C:\\DATAS", nullptr);
        ASSERT_TRUE(SetCommonDataPath("C:\\DATAS"));
        ResetCabColorCache();
    }
    void TearDown() override {
        // Goes up to 12 because one test writes a file for a number outside 0 to 9.
        for (int p = 0; p <= 12; ++p)
            DeleteFile(("C:\\DATAS\\CABINET" + std::to_string(p) + ".INI").c_str());
        LibraryTest::TearDown();
    }
    // Writes the file directly, not through WriteCabColorToIni, so the library's cache does not
    // learn of the change.
    static void Put(int practice, const char* value) {
        WritePrivateProfileString(
            "CabColor", "CabColor", value,
            ("C:\\DATAS\\CABINET" + std::to_string(practice) + ".INI").c_str());
    }
};

struct Read {
    // A value none of the cases use, so a test can tell an untouched type from one that was read.
    int type = -7;
    COLORREF c1 = 0, c2 = 0;
};
// The call must answer 1 even when the practice has no value, because default colours count as
// success.
Read ReadPractice(int p) {
    Read r;
    EXPECT_EQ(ReadCabColorFromIni(p, &r.type, &r.c1, &r.c2), 1);
    return r;
}

TEST_F(PracticeColoursTest, APracticeWithoutAValueGetsItsDefaultColours) {
    struct Case {
        int practice;
        COLORREF c1, c2;
    };
    // Outside 0 to 9 no file is read, even one that exists for the number.
    Put(12, "#2,RGB(1,2,3),RGB(4,5,6)");
    Put(3, "not a colour value");
    // A COLORREF is 0x00BBGGRR, so 0x808000 is a dark cyan and 0xFFFF00 its bright partner.
    // Numbers 12 and -1 get the same pair as practice 0.
    for (const auto& c : std::vector<Case>{{1, 0x808000, 0xFFFF00},
                                           {6, 0x800000, 0xFF0000},
                                           {0, 0x008000, 0x00FF00},
                                           {3, 0x800080, 0xFF00FF},
                                           {9, 0x000080, 0x0000FF},
                                           {12, 0x008000, 0x00FF00},
                                           {-1, 0x008000, 0x00FF00}}) {
        Read r = ReadPractice(c.practice);
        EXPECT_EQ(r.c1, c.c1) << c.practice;
        EXPECT_EQ(r.c2, c.c2) << c.practice;
        EXPECT_EQ(r.type, -7) << c.practice;
    }
}

TEST_F(PracticeColoursTest, ColoursAreParsedAfterTheTypeDigits) {
    struct Case {
        const char* value;
        int type;
        COLORREF c1, c2;
    };
    // Blanks after the "#" are skipped, and a colour may be RGB(), hex or decimal: 8421504 is
    // 0x808080. A colour left out keeps the default of practice 6, so "#0" sets only the type.
    const std::vector<Case> cases = {
        {"#10,RGB(1,2,3),RGB(4,5,6)", 10, RGB(1, 2, 3), RGB(4, 5, 6)},
        {"#\t 2,0x0000FF,255", 2, 0x0000FF, 255},
        {"#100,8421504", 100, 0x808080, 0xFF0000},
        {"#0", 0, 0x800000, 0xFF0000},
    };
    for (const auto& c : cases) {
        Put(6, c.value);
        Put(7, "#1,RGB(0,0,0),RGB(0,0,0)");
        ReadPractice(7); // another practice in the cache
        Read r = ReadPractice(6);
        EXPECT_EQ(r.type, c.type) << c.value;
        EXPECT_EQ(r.c1, c.c1) << c.value;
        EXPECT_EQ(r.c2, c.c2) << c.value;
    }
}

TEST_F(PracticeColoursTest, WrittenColoursAreCachedUntilAnotherPracticeIsRead) {
    ASSERT_EQ(WriteCabColorToIni(2, 3, RGB(10, 20, 30), RGB(40, 50, 60)), 1);
    char value[64] = {};
    GetPrivateProfileString("CabColor", "CabColor", "", value, sizeof value,
                            "C:\\DATAS\\CABINET2.INI");
    EXPECT_STREQ(value, "#3,RGB(10,20,30),RGB(40,50,60)");

    Put(2, "#5,RGB(1,1,1),RGB(2,2,2)"); // another program changes it
    Read cached = ReadPractice(2);
    EXPECT_EQ(cached.type, 3);
    EXPECT_EQ(cached.c1, RGB(10, 20, 30));
    EXPECT_EQ(cached.c2, RGB(40, 50, 60));
    Put(4, "#1,0,0");
    // The cache holds one practice, so reading 4 pushes out 2 and the next read of 2 goes to the
    // file.
    ReadPractice(4);
    Read fresh = ReadPractice(2);
    EXPECT_EQ(fresh.type, 5);
    EXPECT_EQ(fresh.c1, RGB(1, 1, 1));
}

// Both work on the first colour, channel by channel: in 0x800000 the 0x80 becomes 0xFF and each 0
// becomes 0x7F.
TEST_F(PracticeColoursTest, HiliteAndShadowKeepTheHue) {
    Put(1, "#1,0x800000,0");
    Put(2, "#1,0xFFFFFF,0");
    EXPECT_EQ(GetHiliteCabColorFromIni(1), 0xFF7F7Fu);
    EXPECT_EQ(GetShadowCabColorFromIni(2), 0x7F7F7Fu);
    Put(3, "#1,0x000080,0");
    EXPECT_EQ(GetHiliteCabColorFromIni(3), 0x7F7FFFu);
}

TEST_F(PracticeColoursTest, TheDataFolderGetsItsBackslashAndAnOverLongOneIsRefused) {
    CreateDirectory("C:\\AUTRE", nullptr);
    ASSERT_EQ(SetCommonDataPath("C:\\AUTRE"), 1);
    EXPECT_EQ(CommonDataPath(), "C:\\AUTRE\\");
    WritePrivateProfileString("CabColor", "CabColor", "#4,RGB(9,9,9),RGB(8,8,8)",
                              "C:\\AUTRE\\CABINET4.INI");
    EXPECT_EQ(ReadPractice(4).c1, RGB(9, 9, 9));
    DeleteFile("C:\\AUTRE\\CABINET4.INI");

    // 3 + 244 = 247 characters are refused and the old folder stays. With 246, the backslash and
    // the 12 characters of "CABINET9.INI" make 259, which leaves room for the null in a MAX_PATH
    // of 260.
    std::string folder = "C:\\" + std::string(244, 'D');
    EXPECT_EQ(SetCommonDataPath(folder.c_str()), 0);
    EXPECT_EQ(CommonDataPath(), "C:\\AUTRE\\");
    folder.pop_back();
    EXPECT_EQ(SetCommonDataPath(folder.c_str()), 1);
    EXPECT_EQ(PracticeFilePath(9).size(), 259u);
}

TEST_F(PracticeColoursTest, TheCurrentAspectIsTheIconThemeWhenSkinsAreOn) {
    struct Case {
        int bits;
        const char* skin;
        int aspect;
    };
    for (const auto& c : std::vector<Case>{{32, "[Fonds]\r\nfonds=1\r\nPictos=3\r\n", 3},
                                           {8, "[Fonds]\r\nfonds=1\r\nPictos=3\r\n", -1},
                                           {32, "[Fonds]\r\nfonds=0\r\nPictos=3\r\n", -1},
                                           {32, "[Fonds]\r\nfonds=1\r\nPictos=0\r\n", -1}}) {
        // Screen depth and skin are set before Reattach, so that the library starts with them.
        zw::test::set_screen(1024, 768, c.bits);
        WriteSkin(c.skin);
        ASSERT_TRUE(Reattach());
        EXPECT_EQ(GetCurrentAspectZenla(), c.aspect) << c.bits << " " << c.skin;
    }
}

} // namespace
} // namespace uikit32::test
