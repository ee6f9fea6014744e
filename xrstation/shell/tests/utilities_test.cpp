// The common layer's texts, dates, numbers, names, file tests, picture files
// and version texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "amounts.h"
#include "bmp_loading.h"
#include "file_checks.h"
#include "file_version.h"
#include "language_code.h"
#include "packed_date.h"
#include "patient_names.h"
#include "plain_drawing.h"
#include "text_utilities.h"
#include "win/bitmap_types.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/time.h"
#include "zw/clock.h"
#include "zw/drive_control.h"
#include "zw/intl_settings.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;

// Checks the small helpers of the common layer by tables of inputs and expected results, and for
// pictures by comparison with another decoder's output. Several helpers read state that outlives a
// call: the profile's Intl section, the cached decimal separator, the language code, the clock and
// the drive table. Tests that change such state must make the helper read it again, and put it
// back at the end. The Files fixture lays out a small tree on C: and a removable R:, and BmpFiles
// adds generated pictures to that tree.
TEST(PackedDates, ShownDayFirst) {
    struct Case {
        // The number is (year - 1900) * 10000 + month * 100 + day: 1011225 is year 101, month 12,
        // day 25, so 25/12/2001. Before 1900 the year part is negative: 1850 gives -50 * 10000 +
        // 1225 = -498775. A full year in front, as in 20011225, is accepted too. A day of 0 gives
        // 00/00/1900, and 0 alone gives blanks.
        PackedDate date;
        const char* text;
    } cases[] = {
        {1011225, "25/12/2001"},  {20011225, "25/12/2001"}, {991231, "31/12/1999"},
        {-498775, "25/12/1850"},  {20105, "05/01/1902"},    {1011200, "00/00/1900"},
        {0, "               "},   {1000101, "01/01/2000"},
    };
    for (const Case& c : cases) EXPECT_STREQ(FormatDate(c.date), c.text) << c.date;
}

TEST(PackedDates, TwoDatesHeldAtOnce) {
    // FormatDateCopy must return text that the next FormatDate call leaves alone; a caller that
    // needs two dates in one expression relies on it.
    LPCSTR first = FormatDateCopy(1011225);
    LPCSTR second = FormatDate(991231);
    EXPECT_STREQ(first, "25/12/2001");
    EXPECT_STREQ(second, "31/12/1999");
}

TEST(PackedDates, ReadFromDayFirstTexts) {
    struct Case {
        const char* text;
        // A two-digit year is taken as it stands: "25.12.01" gives 1 * 10000 + 1225 = 11225, which
        // is 1901 and not 2001. The separator may be a point, and a blank may stand for the day's
        // first digit. Every text that is no date gives 0.
        PackedDate date;
    } cases[] = {
        {"25/12/2001", 1011225},
        {"25.12.01", 11225},
        {" 5/12/2001", 1011205},
        {"25/12/1850", -498775},
        {"  25/12/2001  ", 0}, // blanks make it longer than a date
        {"32/12/2001", 0},
        {"00/12/2001", 0},
        // The fields must be where a date keeps them: a birth date from the
        // suite's link in another order or with a month out of range is no date.
        {"25/13/2001", 0},
        {"25/00/2001", 0},
        {"2001-12-25", 0},
        {"25/12/200", 0},
        {"ab/12/2001", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text), c.date) << '"' << c.text << '"';
    EXPECT_EQ(ParseDate(nullptr), 0);
    EXPECT_EQ(ParseDate(FormatDate(-498775)), -498775) << "round trip before 1900";
}

// TrimBlanks takes up to 254 characters and TrimBlanksLong up to 32766. A longer text comes back
// empty, not cut, so a caller can't tell it from a blank one. Tabs are kept, since blanks are the
// only characters removed.
TEST(Texts, TrimBlanksWithinItsLimits) {
    EXPECT_STREQ(TrimBlanks("  DUPONT  "), "DUPONT");
    EXPECT_STREQ(TrimBlanks("     "), "");
    EXPECT_STREQ(TrimBlanks(""), "");
    EXPECT_STREQ(TrimBlanks(" \tA B\t "), "\tA B\t") << "blanks only";
    // One blank, 252 letters and one blank make 254 characters, the longest text accepted; the
    // next check is one character longer.
    std::string longest = " " + std::string(252, 'x') + " ";
    EXPECT_EQ(std::string(TrimBlanks(longest.c_str())), std::string(252, 'x'));
    EXPECT_STREQ(TrimBlanks(std::string(255, 'x').c_str()), "");

    EXPECT_EQ(TrimBlanksLong(nullptr), nullptr);
    // 1 + 32764 + 1 = 32766 characters, again the last length that passes.
    std::string large = " " + std::string(32764, 'y') + " ";
    EXPECT_EQ(std::string(TrimBlanksLong(large.c_str())).size(), 32764u);
    EXPECT_STREQ(TrimBlanksLong(std::string(32767, 'y').c_str()), "");
}

TEST(Numbers, IntegersOrBlanksAndSquareRoots) {
    // The width is a minimum filled with blanks on the left, and zero is shown as blanks alone.
    EXPECT_STREQ(FormatIntOrBlanks(7, 2), " 7");
    EXPECT_STREQ(FormatIntOrBlanks(0, 2), "  ");
    EXPECT_STREQ(FormatIntOrBlanks(-12, 5), "  -12");
    EXPECT_EQ(std::strlen(FormatIntOrBlanks(0, 40)), 23u) << "the buffer's width";
    struct {
        int n, root;
    } roots[] = {{-4, 0}, {0, 0}, {1, 1}, {5, 3}, {9, 3}, {10, 4}, {2147395600, 46340}};
    // The root is rounded up: 5 gives 3 because 2 * 2 is too small, while 9 gives exactly 3.
    // 2147395600 is 46340 squared, the largest square a 32-bit int holds, so rounding must not
    // overflow there. Negative numbers give 0.
    for (auto c : roots) EXPECT_EQ(CeilSqrt(c.n), c.root) << c.n;
}

class Amounts : public ::testing::Test {
  protected:
    // The separator is read once and cached, so a change of country has no effect on amounts until
    // ForgetDecimalSeparator is called.
    void use(zw::intl::Country country) {
        zw::intl::set_country(country);
        ForgetDecimalSeparator();
    }
    // Country and cached separator both outlive the test, so both are put back for the tests that
    // follow.
    void TearDown() override {
        zw::intl::set_country(zw::intl::Country::France);
        ForgetDecimalSeparator();
    }
};

TEST_F(Amounts, ShownAndReadWithTheCountrySeparator) {
    use(zw::intl::Country::France);
    EXPECT_EQ(DecimalSeparator(), ',');
    struct {
        // Amounts are counted in hundredths: 12345 is 123,45, set to the right in 8 characters.
        // Zero is shown as blanks. 1234567 would need the 8 characters of 12345,67, so a width of
        // 6 is filled with stars and no digits are lost unnoticed.
        long amount;
        int width;
        const char* text;
    } shown[] = {
        {12345, 8, "  123,45"}, {5, 8, "    0,05"}, {0, 8, "        "},
        {100, 8, "    1,00"}, {-5, 6, " -0,05"},  {-12345, 8, " -123,45"},
        {1234567, 6, "******"}, // does not fit
    };
    for (auto c : shown) EXPECT_STREQ(FormatAmount(c.amount, c.width), c.text) << c.amount;
    struct {
        const char* text;
        // Reading also gives hundredths, so "12" is 1200 and "12,5" is 1250. A point is accepted
        // beside the country's comma, and blanks around the number are ignored.
        long amount;
    } read[] = {{"12,5", 1250}, {"12", 1200}, {"0.07", 7}, {" 123,45 ", 12345}, {"-1,50", -150},
                {"", 0}};
    for (auto c : read) EXPECT_EQ(ParseAmount(c.text), c.amount) << c.text;

    use(zw::intl::Country::UnitedStates);
    EXPECT_EQ(DecimalSeparator(), '.');
    EXPECT_STREQ(FormatAmount(12345, 8), "  123.45");
    EXPECT_EQ(ParseAmount("12,5"), 12) << "a comma is no separator here: the number ends at it";
}

TEST_F(Amounts, SeparatorOfAMissingOrEmptyKey) {
    use(zw::intl::Country::France);
    // A null value deletes the key. A missing key gives a point, while a key that is present but
    // blank gives a comma.
    WriteProfileString("Intl", "sDecimal", nullptr);
    ForgetDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), '.');
    WriteProfileString("Intl", "sDecimal", "  ");
    ForgetDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), ',');
    // The key is changed without forgetting, so the cached comma must still be the answer.
    WriteProfileString("Intl", "sDecimal", ".");
    EXPECT_EQ(DecimalSeparator(), ',') << "read once until forgotten";
}

TEST(ByteSizes, OneDecimalRoundedWithCarry) {
    struct {
        // The unit is chosen before rounding: 1048575 bytes are 1023.999 Ko and become "1024,0
        // Ko", not "1,0 Mo". Rounding carries into the whole part, so 2097151 gives 2,0 and not
        // 1,10. Exactly 1024 is still shown in octets. Mo is the largest unit, as the 1.5e12 case
        // shows; that size is also past 32 bits.
        double bytes;
        const char* text;
    } cases[] = {
        {500, "500 octets"},     {1024, "1024 octets"},   {2048, "2,0 Ko "},
        {2600, "2,5 Ko "},       {1572864, "1,5 Mo "},    {2097151, "2,0 Mo "},
        {1048575, "1024,0 Ko "}, {10485760, "10,0 Mo "}, {1.5e12, "1430511,5 Mo "},
    };
    for (auto c : cases) EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
}

TEST(Today, ShortAndLongTexts) {
    zw::intl::set_country(zw::intl::Country::France);
    zw::clock::use_manual(1000);
    // The fields run year, month, day of the week, day: the first 3 is March, the second is
    // Wednesday and the 5 is the day.
    SYSTEMTIME noon{2003, 3, 3, 5, 12, 0, 0, 0};
    FILETIME at{};
    SystemTimeToFileTime(&noon, &at);
    // The two 32-bit halves are joined into the one 64-bit time that the clock takes.
    zw::clock::stand_wall_time((std::uint64_t{at.dwHighDateTime} << 32) | at.dwLowDateTime);
    char text[80];
    // The filler shows where the function stopped writing. Kind 1 must add a terminator of its own
    // for the comparison below to hold.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(GetTodayText(1, text), 10);
    EXPECT_STREQ(text, "05/03/2003");
    std::memset(text, '#', sizeof text);
    // Kind 0 returns a length and leaves text[n] as it was, so the text has to be built from that
    // length and never read as a terminated string.
    int n = GetTodayText(0, text);
    ASSERT_GT(n, 0);
    EXPECT_EQ(text[n], '#') << "no terminator";
    EXPECT_NE(std::string(text, n).find("2003"), std::string::npos) << std::string(text, n);
    EXPECT_NE(std::string(text, n).find("mars"), std::string::npos) << std::string(text, n);
    // A kind other than 0 and 1 answers 0.
    EXPECT_EQ(GetTodayText(2, text), 0);
    // The clock is shared by the whole process, so later tests need the real one back.
    zw::clock::use_real();
}

// Fields as the patient file keeps them: blank-padded, not terminated.
struct Fields {
    char title[3];
    char name[20];
    char first[20];
    Fields(const char* t, const char* n, const char* f) {
        // Fills the field with blanks first and then copies at most its size: "M." becomes "M. ",
        // and a longer text would be cut. No terminator is written, so the functions under test
        // must go by the field widths.
        auto put = [](char* out, std::size_t size, const char* text) {
            std::memset(out, ' ', size);
            std::memcpy(out, text, std::min(size, std::strlen(text)));
        };
        put(title, sizeof title, t);
        put(name, sizeof name, n);
        put(first, sizeof first, f);
    }
};

TEST(Names, WesternAndJapaneseInterfaces) {
    struct Case {
        const char* language;
        Fields fields;
        // The joined form keeps its separating blank even when one part is empty, hence "DUPONT "
        // and " anne".
        const char* joined;
        // The identity puts the title in front and gives the first name a capital, accented
        // letters included: \xE9 becomes \xC9. With an empty name both blanks stay, as in "Mme
        // Anne". A first name that starts with a blank stays in small letters, and so does the one
        // under JPN.
        const char* identity;
    } cases[] = {
        {"FRA", {"M.", "DUPONT", "jean"}, "DUPONT jean", "M. DUPONT Jean"},
        {"FRA", {"", "DUPONT", ""}, "DUPONT ", "DUPONT "},
        {"FRA", {"Mme", "", "anne"}, " anne", "Mme  Anne"},
        {"FRA", {"", "", " anne"}, " anne", "anne"},
        {"FRA", {"", "MARTIN", "\xE9lise"}, "MARTIN \xE9lise", "MARTIN \xC9lise"},
        {"JPN", {"", "TANAKA", "yuki"}, "TANAKA yuki", "TANAKA yuki"},
    };
    for (const Case& c : cases) {
        WriteProfileString("Intl", "sLanguage", c.language);
        // The language code is kept between calls, so writing the profile key changes nothing
        // until it is read again.
        ReadLanguageCode();
        char out[64];
        JoinNameFirstName(out, c.fields.name, c.fields.first);
        EXPECT_STREQ(out, c.joined) << c.language << " " << c.identity;
        IdentityTextFromFields(out, c.fields.title, c.fields.name, c.fields.first);
        EXPECT_STREQ(out, c.identity) << c.language;
    }
    // Deletes the key and reads the code again, so that the last case's JPN does not reach other
    // tests.
    WriteProfileString("Intl", "sLanguage", nullptr);
    ReadLanguageCode();
}

// Files on drives of the platform's table: C: and a removable R: whose
// medium can be taken out.
class Files : public ::testing::Test {
  protected:
    // The tree is removed before it is made, so files left by an interrupted run can't change a
    // result. The boxes are cleared as well, because one test checks that none was shown.
    void SetUp() override {
        zw::ui::clear();
        root_ = *zw::to_linux_path("C:\\");
        fs::remove_all(root_ / "FT");
        fs::create_directories(root_ / "FT" / "SUB");
        write(root_ / "FT" / "EMPTY.TXT", "");
        write(root_ / "FT" / "ONE.TXT", "x");
        zw::drives::DriveSettings removable;
        // The removable drive's folder lies inside FT, so one remove_all in TearDown clears both
        // drives' files.
        removable.folder = root_ / "FT" / "floppy";
        removable.type = DRIVE_REMOVABLE;
        zw::drives::set('R', removable);
        write(removable.folder / "DISK.TXT", "data");
    }
    void TearDown() override {
        zw::drives::remove('R');
        fs::remove_all(root_ / "FT");
    }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Puts a backslash wherever the length so far is 7 modulo 8, so no part exceeds 7 characters
    // and only the total length is under test. A backslash falling on the last place becomes an E,
    // which keeps the length and ends the path in a name.
    static std::string path_of_length(std::size_t length, const std::string& base = "C:\\FT\\") {
        std::string path = base;
        while (path.size() < length) path += path.size() % 8 == 7 ? '\\' : 'D';
        if (path.back() == '\\') path.back() = 'E';
        return path;
    }
    fs::path root_;
};

TEST_F(Files, FileAndFolderTests) {
    struct Case {
        std::string path;
        // FileExists wants a file with content: EMPTY.TXT gives 0 and ONE.TXT gives 1.
        // FolderExists answers 1 for files as well, empty ones included. A root counts as both,
        // but "C:" without its backslash as neither, and a device name such as NUL is not found
        // even inside a real folder.
        int file, folder;
    } cases[] = {
        {"C:\\FT\\EMPTY.TXT", 0, 1}, {"C:\\FT\\ONE.TXT", 1, 1}, {"C:\\FT\\SUB", 0, 1},
        {"C:\\FT\\SUB\\", 0, 1},     {"C:\\FT\\NONE", 0, 0},    {"C:\\", 1, 1},
        {"C:", 0, 0},                {"Q:\\", 0, 0},             {"Q:\\X.TXT", 0, 0},
        {"R:\\DISK.TXT", 1, 1},      {"C:\\FT\\NUL", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path.c_str()), c.file) << c.path;
        EXPECT_EQ(FolderExists(c.path.c_str()), c.folder) << c.path;
    }
    EXPECT_EQ(FileExists(nullptr), 0);
    EXPECT_EQ(FolderExists(nullptr), 0);
}

TEST_F(Files, RemovableDriveWithoutMediumShowsNoBox) {
    zw::drives::set_ready('R', false);
    // The root answers 1 with the medium out, so this result does not mean that the drive can be
    // read.
    EXPECT_EQ(FileExists("R:\\"), 1) << "the drive exists";
    EXPECT_EQ(FileExists("R:\\DISK.TXT"), 0);
    EXPECT_EQ(FolderExists("R:\\DISK.TXT"), 0);
    EXPECT_EQ(CreateFolderPath("R:\\NEW\\DIR"), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(zw::ui::records().empty()) << zw::ui::records().front().text;
}

TEST_F(Files, LengthLimits) {
    // A 256-character path to a real file passes, one more character does not.
    std::string folder = "C:\\FT\\";
    // The folder part is 6 characters, which leaves a name of 250, and 251 below. Both stay within
    // Linux's limit of 255 bytes for one name, so the files really exist and length alone decides
    // the answer.
    std::string name(256 - folder.size(), 'N');
    write(root_ / "FT" / name, "x");
    EXPECT_EQ(FileExists((folder + name).c_str()), 1);
    std::string longer(257 - folder.size(), 'N');
    write(root_ / "FT" / longer, "x");
    EXPECT_EQ(FileExists((folder + longer).c_str()), 0);

    // Folders: 66 characters at most to be seen, 65 to be made.
    std::string p65 = path_of_length(65);
    ASSERT_EQ(p65.size(), 65u);
    EXPECT_EQ(CreateFolderPath(p65.c_str()), 1);
    EXPECT_EQ(FolderExists(p65.c_str()), 1);
    EXPECT_TRUE(fs::is_directory(*zw::to_linux_path(p65)));
    // Only lengthens the last part of a folder that was just made. Its parent is there, so the
    // refusal comes from the length.
    std::string p66 = p65 + "F";
    EXPECT_EQ(CreateFolderPath(p66.c_str()), 0);
    EXPECT_FALSE(fs::exists(*zw::to_linux_path(p66)));
    // Made directly on the Linux side, because CreateFolderPath refuses this length while
    // FolderExists must still see it.
    fs::create_directories(*zw::to_linux_path(p66));
    EXPECT_EQ(FolderExists(p66.c_str()), 1);
    EXPECT_EQ(FolderExists((p66 + "G").c_str()), 0) << "67 characters";
}

TEST_F(Files, CreateFolderPathMakesEveryMissingStep) {
    // SUB exists already, B and C are missing, and the closing backslash adds no step of its own.
    // A root needs nothing made and counts as success.
    EXPECT_EQ(CreateFolderPath("C:\\FT\\SUB\\B\\C\\"), 1);
    EXPECT_TRUE(fs::is_directory(root_ / "FT" / "SUB" / "B" / "C"));
    EXPECT_EQ(CreateFolderPath("C:\\"), 1);
    EXPECT_EQ(CreateFolderPath("C:\\FT\\ONE.TXT\\X"), 0) << "a file stands in the way";
    EXPECT_EQ(CreateFolderPath("Q:\\A"), 0);
}

// Pictures made by Pillow and python3 struct, read back and compared with
// Pillow's own decode.
class BmpFiles : public Files {
  protected:
    void SetUp() override {
        // Must run first: it empties FT, and the script then writes its pictures into FT/BMP.
        Files::SetUp();
        const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::string command = std::string(python) + " '" + ZW_SHELL_TEST_DIR +
                              "/fixtures/make_bmp_fixtures.py' '" + (root_ / "FT" / "BMP").string() +
                              "'";
        // The result is only noted here. Each test asserts it, so a missing Python or Pillow is
        // reported as the cause and not as a decoding error.
        made_ = std::system(command.c_str()) == 0;
    }
    // Top-down RGB rows of a packed bitmap.
    static std::vector<std::uint8_t> rgb_rows(HGLOBAL dib) {
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(h) + 40);
        const std::uint8_t* bits = reinterpret_cast<const std::uint8_t*>(table) + 4 * h->biClrUsed;
        int bpp = h->biBitCount;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes.
        std::size_t stride = (static_cast<std::size_t>(bpp) * h->biWidth + 31) / 32 * 4;
        std::vector<std::uint8_t> out;
        // The bottom row is stored first, so counting down gives the top row first.
        for (int y = h->biHeight - 1; y >= 0; --y) {
            const std::uint8_t* row = bits + y * stride;
            for (int x = 0; x < h->biWidth; ++x) {
                if (bpp == 24) {
                    // The bytes are stored blue, green, red and are turned round here.
                    out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                    continue;
                }
                // At 4 bits a byte holds two pixels with the left one in the high half, so an even
                // x shifts by 4 and an odd x by 0.
                int index = bpp == 8 ? row[x] : (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                out.insert(out.end(), {table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue});
            }
        }
        GlobalUnlock(dib);
        return out;
    }
    static std::vector<std::uint8_t> read_all(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool made_ = false;
};

TEST_F(BmpFiles, PixelsAsPillowDecodesThem) {
    ASSERT_TRUE(made_) << "python3 with Pillow makes the fixtures";
    struct Case {
        const char* name;
        int bits;
        DWORD colours;
    } cases[] = {{"pal4.bmp", 4, 16}, {"pal8.bmp", 8, 256}, {"rgb24.bmp", 24, 0}};
    for (const Case& c : cases) {
        std::string path = std::string("C:\\FT\\BMP\\") + c.name;
        HGLOBAL dib = LoadBmpFile(path.c_str());
        ASSERT_TRUE(dib) << c.name;
        auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biClrUsed, c.colours) << c.name << ": a used-colour count of 0 means 2^bits";
        std::size_t stride = (static_cast<std::size_t>(c.bits) * h->biWidth + 31) / 32 * 4;
        EXPECT_EQ(h->biSizeImage, stride * h->biHeight) << c.name;
        // The block must be exactly header, table and rows. For 8 bits that is 40 + 4 * 256 = 1064
        // bytes plus the image.
        EXPECT_EQ(GlobalSize(dib), 40 + 4 * c.colours + h->biSizeImage) << c.name;
        GlobalUnlock(dib);
        // The script left the expected pixels beside each picture, under the same name with .rgb
        // added.
        EXPECT_EQ(rgb_rows(dib), read_all(root_ / "FT" / "BMP" / (std::string(c.name) + ".rgb")))
            << c.name;
        GlobalFree(dib);
    }
}

TEST_F(BmpFiles, RefusesWhatItDoesNotShow) {
    ASSERT_TRUE(made_);
    EXPECT_FALSE(LoadBmpFile("C:\\FT\\BMP\\core.bmp")) << "old core header";
    EXPECT_FALSE(LoadBmpFile("C:\\FT\\BMP\\cut.bmp")) << "cut short";
    EXPECT_FALSE(LoadBmpFile("C:\\FT\\BMP\\none.bmp"));
    EXPECT_FALSE(LoadBmpFile("C:\\FT\\ONE.TXT"));

    // Damaged headers, one field at a time, on the 24-bit picture.
    std::vector<std::uint8_t> good = read_all(root_ / "FT" / "BMP" / "rgb24.bmp");
    // 14 bytes of file header and 40 of picture header: the damages below write inside these 54
    // bytes without further checks.
    ASSERT_GE(good.size(), 54u);
    {
        // The undamaged bytes must be accepted first; otherwise the refusals below would prove
        // nothing about the damage.
        HGLOBAL ok = PackedBitmapFromBmp(good);
        EXPECT_TRUE(ok);
        GlobalFree(ok);
    }
    // Writes the lowest byte first, as the file format does: 40000 is 0x9C40 and becomes 40 9C 00
    // 00.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    struct Damage {
        const char* what;
        // Offsets count from the start of the file, so the picture header's fields begin at 14:
        // width at 18, height at 22, planes at 26, bits per pixel at 28.
        std::size_t at;
        std::uint32_t value;
        int size; // 2 or 4 bytes
    } damages[] = {
        {"zero width", 18, 0, 4},          {"negative width", 18, 0xFFFFFFFF, 4},
        {"zero height", 22, 0, 4},         {"height beyond bound", 22, 40000, 4},
        {"two planes", 26, 2, 2},          {"bits per pixel 7", 28, 7, 2},
        {"run-length compression", 30, 1, 4}, {"image size below the rows", 34, 4, 4},
        {"image size beyond the file", 34, 4096, 4}, {"more colours than 2^bits", 28, 1, 2},
        {"header size 12", 14, 12, 4},     {"header beyond the file", 14, 4000, 4},
        {"pixels beyond the file", 10, 0x7FFFFFF0, 4},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bad = good;
        // Planes and bits per pixel are neighbouring 2-byte fields. A 4-byte write to one would
        // also destroy the field after it, and the refusal could then have the wrong cause.
        if (d.size == 2) {
            bad[d.at] = static_cast<std::uint8_t>(d.value);
            bad[d.at + 1] = static_cast<std::uint8_t>(d.value >> 8);
        } else {
            put32(bad, d.at, d.value);
        }
        // This case needs two fields: one bit per pixel allows 2 colours, and the used-colour
        // count at 46 is set to 3.
        if (std::string(d.what) == "more colours than 2^bits") put32(bad, 46, 3);
        EXPECT_FALSE(PackedBitmapFromBmp(bad)) << d.what;
    }
}

TEST(FileVersion, OfTheProgram) {
    // Found beside this test, as a library is.
    char file_version[64] = "x", product_version[64] = "x";
    // Both buffers start as "x", so the texts compared below must have been written by this call.
    ASSERT_EQ(GetFileVersionText("xrstation", file_version, product_version), 1);
    EXPECT_STREQ(file_version, "1.0.0.1");
    EXPECT_STREQ(product_version, "1.0.0.1");
    // The product version may be null. On failure the buffer keeps the earlier text, so callers
    // must go by the result and not by the buffer.
    EXPECT_EQ(GetFileVersionText("xrresen.dll", file_version, nullptr), 0) << "no version block";
    EXPECT_STREQ(file_version, "1.0.0.1") << "nothing copied";
}

} // namespace

namespace {

TEST(PlainDrawing, BitmapAtItsPlaceAndNothingForAnEmptyOne) {
    HDC screen = GetDC(HWND());
    HDC target = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old_canvas = SelectObject(target, canvas);
    RECT all{0, 0, 8, 8};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBITMAP red = CreateCompatibleBitmap(screen, 2, 3);
    {
        // The red bitmap is selected out and this DC deleted before the drawing call, because a
        // bitmap can be selected into only one DC at a time.
        HDC source = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(source, red);
        RECT r{0, 0, 2, 3};
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(source, &r, brush);
        DeleteObject(brush);
        SelectObject(source, old);
        DeleteDC(source);
    }
    EXPECT_EQ(DrawBitmapAt(target, red, 3, 4), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A 2 by 3 bitmap at (3, 4) covers columns 3 and 4 and rows 4 to 6. All 64 pixels are
            // checked, so a stray one outside is caught too.
            const bool inside = x >= 3 && x < 5 && y >= 4 && y < 7;
            EXPECT_EQ(GetPixel(target, x, y), inside ? RGB(255, 0, 0) : RGB(255, 255, 255))
                << x << "," << y;
        }
    // Drawing nothing still counts as success, so the result 1 does not tell that a bitmap was
    // drawn.
    EXPECT_EQ(DrawBitmapAt(target, HBITMAP(), 0, 0), 1) << "no bitmap draws nothing";
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(255, 255, 255));
    RECT outline{1, 1, 6, 6};
    EXPECT_EQ(DrawNestedFocusRects(target, &outline, 2, 0), 1) << "either count 0: nothing";
    EXPECT_EQ(GetPixel(target, 1, 1), RGB(255, 255, 255));
    // The canvas has to leave the DC before it can be deleted.
    SelectObject(target, old_canvas);
    DeleteObject(red);
    DeleteObject(canvas);
    DeleteDC(target);
    ReleaseDC(HWND(), screen);
}

} // namespace
