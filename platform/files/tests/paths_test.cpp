// Windows paths over the drive table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "test_support.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/drive_control.h"
#include "zw/paths.h"

namespace {

using files_test::DriveFixture;
namespace fs = std::filesystem;

// Checks the translation between Windows paths and Linux files over the drive table, in both
// directions. Paths are passed to the zw functions directly, or to Win32 calls whose effect is
// then looked up in the fixture's folder on disk. Other tests change the drives, the environment,
// the current folder or the temp folder first and check that later lookups follow. Several results
// depend on the current folder, so the order of the calls inside a test matters.
class PathTest : public DriveFixture {};

// Only the folder exists, not the file, so the name is resolved as that of a possible new file.
// The spellings without a drive or a leading backslash rely on C:'s root being the current folder,
// and trailing dots and spaces are dropped.
TEST_F(PathTest, SpellingsOfOnePathNameTheSameLinuxFile) {
    fs::create_directories(c_folder() / "Data");
    const char* spellings[] = {"C:\\Data\\x.dat",
                               "c:/Data/x.dat",
                               "C:Data\\x.dat",
                               "\\Data\\x.dat",
                               "Data\\x.dat",
                               "C:\\Data\\\\.\\x.dat",
                               "C:\\Data\\sub\\..\\x.dat",
                               "C:\\Data\\x.dat.",
                               "C:\\Data\\x.dat  "};
    for (const char* s : spellings) {
        auto p = zw::to_linux_path(s);
        ASSERT_TRUE(p) << s << " error " << GetLastError();
        EXPECT_EQ(*p, c_folder() / "Data" / "x.dat") << s;
    }
}

TEST_F(PathTest, RefusedPathsSayWhy) {
    // Climbing above the root is refused instead of stopping there: in "C:\a\..\..\x" the first
    // ".." cancels "a" and the second would leave the drive. Wildcards are refused too, as they
    // cannot be part of a file's name.
    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {
        {"C:\\..\\etc\\passwd", ERROR_BAD_PATHNAME},
        {"..\\x", ERROR_BAD_PATHNAME},
        {"C:\\a\\..\\..\\x", ERROR_BAD_PATHNAME},
        {"\\\\server\\share\\x", ERROR_BAD_NETPATH},
        {"C:\\a<b", ERROR_INVALID_NAME},
        {"C:\\a|b", ERROR_INVALID_NAME},
        {"C:\\a*b", ERROR_INVALID_NAME},
        {"Q:\\x", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Clears the error, so each row must set its own.
        SetLastError(0);
        EXPECT_FALSE(zw::to_linux_path(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    std::string long_path = "C:\\" + std::string(300, 'a');
    EXPECT_FALSE(zw::to_linux_path(long_path));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

// Full paths of up to MAX_PATH - 1 characters are accepted; one more is
// refused, for files and settings files alike.
TEST_F(PathTest, PathLengthStopsAtMaxPathLessOne) {
    // Most of the length goes into one folder name of 200 characters, because a single Linux name
    // is limited to 255 bytes and could not fill the path alone.
    const std::string folder = "C:\\" + std::string(200, 'd'); // 203 characters
    ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr)) << GetLastError();
    // Pads the file name until the whole path has the wanted length: for 259 that is 203 for the
    // folder, 1 for the backslash and 55 letters.
    auto path_of = [&](std::size_t length) {
        return folder + "\\" + std::string(length - folder.size() - 1, 'f');
    };
    struct Case {
        std::size_t length;
        bool accepted;
    } cases[] = {
        {MAX_PATH - 2, true}, {MAX_PATH - 1, true}, {MAX_PATH, false}, {MAX_PATH + 1, false}};
    for (const auto& c : cases) {
        const std::string path = path_of(c.length);
        ASSERT_EQ(path.size(), c.length);
        SetLastError(0);
        HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_EQ(f != INVALID_HANDLE_VALUE, c.accepted) << c.length;
        if (f != INVALID_HANDLE_VALUE)
            CloseHandle(f);
        else
            EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE) << c.length;

        const std::string ini = path_of(c.length);
        SetLastError(0);
        // The settings calls must stop at the same length as CreateFile, so neither can make a
        // file that the other cannot open.
        EXPECT_EQ(WritePrivateProfileString("S", "k", "v", ini.c_str()) != FALSE, c.accepted)
            << c.length;
        if (!c.accepted) EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE) << c.length;
        char value[8] = "";
        // The default is empty, so a refused path leaves an empty value and an accepted one
        // returns the "v" just written.
        GetPrivateProfileString("S", "k", "", value, sizeof value, ini.c_str());
        EXPECT_EQ(std::string(value), c.accepted ? "v" : "") << c.length;
    }
    // The current folder counts too: a relative name is measured as the full
    // path it makes.
    ASSERT_TRUE(SetCurrentDirectory(folder.c_str()));
    // With the folder's 203 characters and a backslash, 55 letters make 259 and are accepted; the
    // next line has 56, which makes 260.
    EXPECT_TRUE(zw::to_linux_path(std::string(MAX_PATH - 1 - folder.size() - 1, 'r')));
    EXPECT_FALSE(zw::to_linux_path(std::string(MAX_PATH - folder.size() - 1, 'r')));
}

TEST_F(PathTest, ExistingNamesMatchWithoutRegardToCase) {
    fs::create_directories(c_folder() / "Patients" / "Dupont");
    // Written directly through Linux, so the case on disk is fixed independently of the Windows
    // calls.
    std::ofstream(c_folder() / "Patients" / "Dupont" / "001.TIF") << "x";
    auto r = zw::resolve_windows_path("c:\\PATIENTS\\dupont\\001.tif");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->exists);
    // The Linux path takes the case found on disk, while the Windows path keeps the caller's case
    // and only the drive letter is raised.
    EXPECT_EQ(r->linux_path, c_folder() / "Patients" / "Dupont" / "001.TIF");
    EXPECT_EQ(r->windows, "C:\\PATIENTS\\dupont\\001.tif");

    // A new name keeps the case it was given, below an existing folder.
    ASSERT_TRUE(write_file("C:\\patients\\DUPONT\\New.Tif", "y"));
    EXPECT_TRUE(fs::exists(c_folder() / "Patients" / "Dupont" / "New.Tif"));
}

TEST_F(PathTest, AccentedNamesRoundTripByteForByte) {
    // "Élodie Gaëlle" in Windows-1252; upper and lower case match each other.
    const std::string name = "\xC9lodie Ga\xEBlle \x80 \x9C";
    ASSERT_TRUE(write_file("C:\\" + name + ".txt", "radio"));
    EXPECT_TRUE(fs::exists(c_folder() / "Élodie Gaëlle € œ.txt"));
    // Reads the file with the case of every letter swapped, accented ones included: C9 and E9, EB
    // and CB, 9C and 8C are pairs.
    EXPECT_EQ(read_file("C:\\\xE9LODIE GA\xCBLLE \x80 \x8C.TXT"), "radio");

    WIN32_FIND_DATA fd{};
    HANDLE h = FindFirstFile("C:\\*.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(fd.cFileName), name + ".txt");
    FindClose(h);

    std::string all;
    // Covers all 224 byte values from 0x20 up, including the ones Windows-1252 leaves unassigned
    // and those not allowed in file names. None may be lost or merged on the way to Linux and
    // back.
    for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
    EXPECT_EQ(zw::windows_name_from_linux(zw::linux_name_from_windows(all)), all);
}

TEST_F(PathTest, LinuxPathsMapBackToWindowsPaths) {
    fs::create_directories(c_folder() / "WINDOWS");
    // The Linux name is UTF-8, where C3 A9 is one letter; it becomes the single byte E9. The file
    // itself was never created.
    EXPECT_EQ(zw::to_windows_path(c_folder() / "WINDOWS" / "Caf\xC3\xA9.ini"),
              "C:\\WINDOWS\\Caf\xE9.ini");
    EXPECT_EQ(zw::to_windows_path(c_folder()), "C:\\");
    // A folder below no mapped drive has no Windows path, so the result is empty.
    EXPECT_FALSE(zw::to_windows_path("/nowhere/else"));
}

TEST_F(PathTest, EnvironmentMapsADrive) {
    fs::path d = make_folder("envdrive");
    ::setenv("ZENLA_DRIVE_D", d.c_str(), 1);
    // Resolved while the variable is set, and checked only after it is removed, so a failing check
    // cannot leave it set for other tests.
    auto p = zw::to_linux_path("D:\\x");
    ::unsetenv("ZENLA_DRIVE_D");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, d / "x");
    // The same path must now fail, which shows that the mapping is not remembered once the
    // variable is gone.
    EXPECT_FALSE(zw::to_linux_path("D:\\x"));
}

TEST_F(PathTest, ProgramFolderIsADriveUnlessUnderOne) {
    fs::path outside = make_folder("bin");
    // The folder lies under no drive, so it gets a letter of its own and its files can be reached
    // by a Windows path.
    EXPECT_EQ(zw::register_program_folder(outside), "P:\\");
    EXPECT_EQ(zw::to_linux_path("P:\\XRRESEN.DLL"), outside / "XRRESEN.DLL");
    EXPECT_EQ(zw::program_folder(), "P:\\");

    fs::create_directories(c_folder() / "Zenla");
    // This folder can already be named through C:, so it keeps that path and the earlier P: drive
    // must disappear.
    EXPECT_EQ(zw::register_program_folder(c_folder() / "Zenla"), "C:\\Zenla");
    EXPECT_FALSE(zw::to_linux_path("P:\\x"));
}

TEST_F(PathTest, CurrentFolderPerDrive) {
    fs::path d = make_folder("d");
    zw::drives::DriveSettings ds;
    ds.folder = d;
    zw::drives::set('D', ds);
    ASSERT_TRUE(CreateDirectory("C:\\Work", nullptr));
    ASSERT_TRUE(CreateDirectory("D:\\Other", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("C:\\work"));
    // Switches the current drive to D: but must leave C:'s folder as the line above set it.
    ASSERT_TRUE(SetCurrentDirectory("D:\\Other"));

    char buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(sizeof buf, buf), strlen("D:\\Other"));
    EXPECT_STREQ(buf, "D:\\Other");
    // "C:x" is relative to C:'s own current folder.
    EXPECT_EQ(zw::full_windows_path("C:x.txt"), "C:\\work\\x.txt");
    EXPECT_EQ(zw::full_windows_path("y.txt"), "D:\\Other\\y.txt");
    EXPECT_EQ(zw::current_linux_directory(), d / "Other");

    EXPECT_FALSE(SetCurrentDirectory("C:\\missing"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The failed change left D:\Other in place. Its 8 characters do not fit in 3, so the result is
    // the size needed with the closing zero, 9; on success the zero is not counted.
    EXPECT_EQ(GetCurrentDirectory(3, buf), strlen("D:\\Other") + 1);
}

TEST_F(PathTest, FullPathNameAndItsFilePart) {
    ASSERT_TRUE(SetCurrentDirectory("C:\\"));
    char buf[MAX_PATH];
    char* part = nullptr;
    // The ".." is resolved in the text alone, as the folder "a" does not exist.
    EXPECT_EQ(GetFullPathName("a\\..\\b\\c.txt", sizeof buf, buf, &part), strlen("C:\\b\\c.txt"));
    EXPECT_STREQ(buf, "C:\\b\\c.txt");
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "c.txt");
    EXPECT_EQ(GetFullPathName("C:\\dir\\", sizeof buf, buf, &part), strlen("C:\\dir\\"));
    // A path that ends in a backslash has no file part, so the pointer left by the call before
    // must be reset to null.
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(GetFullPathName("C:\\a.txt", 4, buf, &part), strlen("C:\\a.txt") + 1);
}

TEST_F(PathTest, SpecialFolders) {
    char buf[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), strlen("C:\\WINDOWS"));
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    // The folder has to exist on disk by now, since callers write to the path they are given.
    EXPECT_TRUE(fs::is_directory(c_folder() / "WINDOWS"));
    EXPECT_EQ(GetWindowsDirectory(buf, 5), strlen("C:\\WINDOWS") + 1);
    EXPECT_EQ(GetSystemDirectory(buf, sizeof buf), strlen("C:\\WINDOWS\\SYSTEM"));
    EXPECT_EQ(GetTempPath(sizeof buf, buf), strlen("C:\\WINDOWS\\TEMP\\"));
    EXPECT_STREQ(buf, "C:\\WINDOWS\\TEMP\\");

    // Given without a closing backslash; GetTempPath must add one and the folder must exist
    // afterwards.
    zw::drives::set_temp_folder("C:\\Tmp");
    EXPECT_EQ(GetTempPath(sizeof buf, buf), strlen("C:\\Tmp\\"));
    EXPECT_TRUE(fs::is_directory(c_folder() / "Tmp"));

    char name1[MAX_PATH], name2[MAX_PATH];
    // With 0 the call picks a number itself and creates the file, which keeps the next call from
    // returning the same name.
    UINT n1 = GetTempFileName("C:\\Tmp", "ZWTIF", 0, name1);
    UINT n2 = GetTempFileName("C:\\Tmp", "ZWTIF", 0, name2);
    ASSERT_NE(n1, 0u);
    ASSERT_NE(n2, 0u);
    EXPECT_NE(std::string(name1), std::string(name2));
    // Only the first three letters of the prefix are used, so "ZWTIF" becomes "ZWT".
    EXPECT_EQ(std::string(name1).rfind("C:\\Tmp\\ZWT", 0), 0u) << name1;
    EXPECT_NE(GetFileAttributes(name1), INVALID_FILE_ATTRIBUTES);
    // A number given by the caller is returned as it is and written into the name in upper-case
    // hexadecimal, here 1C.
    EXPECT_EQ(GetTempFileName("C:\\Tmp", "ab", 0x1C, name1), 0x1Cu);
    EXPECT_STREQ(name1, "C:\\Tmp\\ab1C.TMP");
    EXPECT_EQ(GetFileAttributes(name1), INVALID_FILE_ATTRIBUTES); // a given number creates nothing
}

} // namespace
