// Attributes, times, copy, move, delete, folders and searches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "test_support.h"
#include "win/files.h"
#include "zw/drive_control.h"

namespace {

using files_test::DriveFixture;
using files_test::run_in_child;
namespace fs = std::filesystem;

// Checks what the drive layer keeps about files beyond their bytes: attributes, the three times,
// and how names behave under copy, move, delete and search. Changes are made through the Win32
// calls and then read back in several ways, through another call, a child process or the Linux
// file system itself. That shows whether the state is stored with the file or only remembered in
// the process. The search test collects its results with a helper that also hands back the error
// that ended the search.
class MetadataTest : public DriveFixture {};

// 2003-05-06 07:08:09.1234567 UTC: Unix time 1052204889 s + 123456700 ns.
constexpr FILETIME kRadioDate{1068968199u, 29561758u};
// Differs from the other date in both halves, so a creation time mixed up with a write time is
// noticed.
constexpr FILETIME kOtherDate{0x12345678u, 0x01C00000u};

bool same(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Root passes Linux permission checks, so the refusals here have to come from the attribute itself
// and not from the mode bits.
TEST_F(MetadataTest, ReadOnlyRefusesChangesEvenForRootAndPersists) {
    ASSERT_TRUE(write_file("C:\\ro.tif", "image"));
    ASSERT_TRUE(write_file("C:\\other.tif", "other"));
    ASSERT_TRUE(SetFileAttributes("C:\\ro.tif", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributes("C:\\ro.tif"),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    // Each entry is one way to change or replace the file. The calls return nonzero if the change
    // was let through.
    struct Refusal {
        const char* what;
        std::function<BOOL()> call;
    } refusals[] = {
        {"open for writing",
         [] {
             return CreateFile("C:\\ro.tif", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr) != INVALID_HANDLE_VALUE;
         }},
        {"truncate",
         [] {
             return CreateFile("C:\\ro.tif", GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0,
                               nullptr) != INVALID_HANDLE_VALUE;
         }},
        {"delete", [] { return DeleteFile("C:\\ro.tif"); }},
        {"replace by a move",
         [] { return MoveFileEx("C:\\other.tif", "C:\\ro.tif", MOVEFILE_REPLACE_EXISTING); }},
        {"replace by a copy", [] { return CopyFile("C:\\other.tif", "C:\\ro.tif", FALSE); }},
    };
    for (const auto& r : refusals) {
        // Clears the error first, so a code left by the previous refusal cannot make this one
        // pass.
        SetLastError(0);
        EXPECT_FALSE(r.call()) << r.what;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << r.what;
    }
    // None of the five attempts may have touched the content, not even the truncate or the
    // replacing copy.
    EXPECT_EQ(read_file("C:\\ro.tif"), "image");
    // Linux tools see it read-only too.
    EXPECT_EQ(fs::status(c_folder() / "ro.tif").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    // Another run of the program sees the same attributes.
    EXPECT_EQ(run_in_child([] {
                  // The child asks with another spelling, so the attributes must be found by file
                  // and not by the exact path text.
                  return GetFileAttributes("C:\\RO.TIF") ==
                         (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
              }),
              0);
    // Clears read-only, which has to happen before the delete below can succeed. A file with no
    // attributes reads back as FILE_ATTRIBUTE_NORMAL and not as 0.
    ASSERT_TRUE(SetFileAttributes("C:\\ro.tif", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes("C:\\ro.tif"), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile("C:\\ro.tif"));
}

TEST_F(MetadataTest, AttributesOfNewFilesAndFolders) {
    ASSERT_TRUE(write_file("C:\\new.dat", "x"));
    EXPECT_EQ(GetFileAttributes("C:\\new.dat"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(CreateDirectory("C:\\Folder", nullptr));
    // A new folder has no archive bit, unlike a new file, and the drive's root reports the same
    // attributes as any other folder.
    EXPECT_EQ(GetFileAttributes("C:\\folder"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes("C:\\"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // A missing last name gives ERROR_FILE_NOT_FOUND, while a missing folder on the way to it
    // gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributes("C:\\missing.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributes("C:\\missing\\x.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A change sets the archive bit again.
    ASSERT_TRUE(SetFileAttributes("C:\\new.dat", FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(write_file("C:\\new.dat", "y") ==
                FALSE); // CREATE_ALWAYS over a system file without SYSTEM
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // OPEN_EXISTING keeps the file's attributes, so unlike CREATE_ALWAYS it is not refused. The
    // write then adds the archive bit to SYSTEM without clearing it.
    HANDLE h = CreateFile("C:\\new.dat", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD n;
    WriteFile(h, "z", 1, &n, nullptr);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributes("C:\\new.dat"),
              DWORD(FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
}

// Repeats the attribute checks with extended attributes switched off, and follows one table entry
// through a rename, a delete and a new file of the same name.
TEST_F(MetadataTest, AttributesFallBackToATableWithoutExtendedAttributes) {
    zw::drives::force_attribute_fallback(true);
    ASSERT_TRUE(write_file("C:\\a.dat", "x"));
    ASSERT_TRUE(SetFileAttributes("C:\\a.dat", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(run_in_child([] {
                  // The child turns the fallback on for itself too, so both processes look in the
                  // table and the entry must be stored outside their memory.
                  zw::drives::force_attribute_fallback(true);
                  return GetFileAttributes("C:\\a.dat") ==
                         (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
              }),
              0);
    // The entry has to follow the file to its new name, or the attributes would be lost.
    ASSERT_TRUE(MoveFile("C:\\a.dat", "C:\\b.dat"));
    EXPECT_EQ(GetFileAttributes("C:\\b.dat"), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributes("C:\\b.dat", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(DeleteFile("C:\\b.dat"));
    // A stale entry for the deleted file would show up here as NORMAL; a new file must start with
    // just the archive bit.
    ASSERT_TRUE(write_file("C:\\b.dat", "new file, same name"));
    EXPECT_EQ(GetFileAttributes("C:\\b.dat"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // The switch applies to the whole process, so it is put back for the tests that run after this
    // one.
    zw::drives::force_attribute_fallback(false);
}

TEST_F(MetadataTest, FileTimesAreKeptExactlyInUtc) {
    ASSERT_TRUE(write_file("C:\\001.TIF", "radio"));
    HANDLE h = CreateFile("C:\\001.TIF", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    // The arguments are creation, last access and last write time, in that order.
    ASSERT_TRUE(SetFileTime(h, &kOtherDate, &kRadioDate, &kRadioDate));
    // A write after setting the time through the same handle does not move it.
    DWORD n;
    WriteFile(h, "more", 4, &n, nullptr);
    CloseHandle(h);

    struct stat st {};
    ASSERT_EQ(::stat((c_folder() / "001.TIF").c_str(), &st), 0);
    // The two halves of the date make 126966784891234567 steps of 100 ns since 1601. That is
    // 12696678489 s and 1234567 steps; less the 11644473600 s between 1601 and 1970 it gives
    // 1052204889 s and 123456700 ns.
    EXPECT_EQ(st.st_mtim.tv_sec, 1052204889);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456700);

    FILETIME c{}, a{}, w{};
    h = CreateFile("C:\\001.tif", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                   nullptr);
    // Read through a new handle after the first was closed, so the times must have been stored and
    // not just cached with the old handle.
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    CloseHandle(h);
    EXPECT_TRUE(same(w, kRadioDate));
    EXPECT_TRUE(same(a, kRadioDate));
    // Linux offers no call to set a file's birth time, so this value has to be kept apart from the
    // ordinary file times.
    EXPECT_TRUE(same(c, kOtherDate));

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesEx("C:\\001.TIF", GetFileExInfoStandard, &data));
    EXPECT_TRUE(same(data.ftLastWriteTime, kRadioDate));
    EXPECT_EQ(data.nFileSizeLow, 5u); // "more" over "radio"
    WIN32_FIND_DATA fd{};
    HANDLE f = FindFirstFile("C:\\001.TIF", &fd);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(same(fd.ftLastWriteTime, kRadioDate));
    EXPECT_TRUE(same(fd.ftCreationTime, kOtherDate));
    FindClose(f);
}

TEST_F(MetadataTest, CopyKeepsTheLastWriteTimeAndAttributes) {
    ASSERT_TRUE(write_file("C:\\src.tif", "pixels"));
    HANDLE h = CreateFile("C:\\src.tif", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A null time leaves that one unchanged, so only the last write time is set.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &kRadioDate));
    CloseHandle(h);
    // Must come after the time is set, because a read-only file could no longer be opened for
    // writing.
    ASSERT_TRUE(SetFileAttributes("C:\\src.tif", FILE_ATTRIBUTE_READONLY));

    // TRUE means that an existing target is an error.
    ASSERT_TRUE(CopyFile("C:\\src.tif", "C:\\copy.tif", TRUE));
    EXPECT_EQ(read_file("C:\\copy.tif"), "pixels");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesEx("C:\\copy.tif", GetFileExInfoStandard, &data));
    EXPECT_TRUE(same(data.ftLastWriteTime, kRadioDate));
    // The source has only the read-only bit; the copy keeps it and gains the archive bit like any
    // newly written file.
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    // The target is read-only as well, but its existence is what must be reported, not denied
    // access.
    EXPECT_FALSE(CopyFile("C:\\src.tif", "C:\\copy.tif", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_FALSE(CopyFile("C:\\missing.tif", "C:\\x.tif", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(write_file("C:\\w.tif", "w"));
    // Both spellings name one file. A copy that emptied its target first would destroy the source,
    // so the content is checked afterwards.
    EXPECT_FALSE(CopyFile("C:\\w.tif", "C:\\W.TIF", FALSE)); // onto itself
    EXPECT_EQ(read_file("C:\\w.tif"), "w");
}

TEST_F(MetadataTest, MoveRenameAndDelete) {
    fs::path d = make_folder("d");
    zw::drives::DriveSettings ds;
    ds.folder = d;
    // Maps D: to a second folder, so the test has two drives to move between.
    zw::drives::set('D', ds);
    ASSERT_TRUE(write_file("C:\\a.dat", "a"));
    ASSERT_TRUE(write_file("C:\\b.dat", "b"));

    EXPECT_FALSE(MoveFile("C:\\a.dat", "C:\\b.dat"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(MoveFileEx("C:\\a.dat", "C:\\b.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(read_file("C:\\b.dat"), "a");
    // The new name already matches the file itself when case is ignored, so this must be seen as a
    // rename of the same file and not as a name that is taken.
    ASSERT_TRUE(MoveFile("C:\\b.dat", "C:\\B.DAT")); // a change of case only
    EXPECT_TRUE(fs::exists(c_folder() / "B.DAT"));
    EXPECT_FALSE(fs::exists(c_folder() / "b.dat"));

    // Another drive: a copy and a delete, allowed by MoveFile, not by MoveFileEx without the flag.
    EXPECT_FALSE(MoveFileEx("C:\\B.DAT", "D:\\b.dat", 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
    ASSERT_TRUE(MoveFile("C:\\B.DAT", "D:\\b.dat"));
    EXPECT_EQ(read_file("D:\\b.dat"), "a");
    EXPECT_EQ(GetFileAttributes("C:\\B.DAT"), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(CreateDirectory("C:\\Dir", nullptr));
    ASSERT_TRUE(write_file("C:\\Dir\\f", "f"));
    // "dir" and "Dir" are the same folder, so creating it again is refused.
    EXPECT_FALSE(CreateDirectory("C:\\dir", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectory("C:\\no\\dir", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(RemoveDirectory("C:\\Dir"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(DeleteFile("C:\\Dir"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Naming a file where a folder is needed gives ERROR_DIRECTORY, just as deleting a folder as a
    // file is denied above.
    EXPECT_FALSE(RemoveDirectory("C:\\Dir\\f"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    // A folder can be renamed while it holds files, and its content is then reached under the new
    // name.
    ASSERT_TRUE(MoveFile("C:\\Dir", "C:\\Renamed"));
    ASSERT_TRUE(DeleteFile("C:\\renamed\\F"));
    // Succeeds because the only file inside was deleted on the line before.
    EXPECT_TRUE(RemoveDirectory("C:\\Renamed"));
    EXPECT_FALSE(DeleteFile("C:\\gone"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Collects every name a pattern matches. The error is either why the search could not start or,
// after at least one match, what ended it. The set drops the order, so checks on the order need
// their own search.
std::set<std::string> find_all(const std::string& pattern, DWORD* error = nullptr) {
    std::set<std::string> names;
    WIN32_FIND_DATA fd{};
    HANDLE h = FindFirstFile(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = GetLastError();
        return names;
    }
    do names.insert(fd.cFileName);
    while (FindNextFile(h, &fd));
    // Taken before FindClose, which could change the last error.
    if (error) *error = GetLastError();
    FindClose(h);
    return names;
}

TEST_F(MetadataTest, FindPatternsMatchAsWindowsDoes) {
    const std::vector<std::string> files = {"CliIdx.dat", "CLIENTS.DAT", "readme",
                                            "a.b.dat",    "VS1.DAT",     "x.data",
                                            "File1.txt",  "File12.txt",  "seld_001.tif"};
    ASSERT_TRUE(CreateDirectory("C:\\Datas", nullptr));
    for (const auto& f : files) ASSERT_TRUE(write_file("C:\\Datas\\" + f, "x"));
    using S = std::set<std::string>;
    S all(files.begin(), files.end());
    all.insert({".", ".."}); // a sub-folder lists itself and its parent
    struct Case {
        const char* pattern;
        S expected;
    } cases[] = {
        {"*.*", all},
        {"*", all},
        {"*.DAT", {"CliIdx.dat", "CLIENTS.DAT", "a.b.dat", "VS1.DAT"}},
        {"*.", {".", "..", "readme"}},
        {"VS*.DAT", {"VS1.DAT"}},
        {"File?.txt", {"File1.txt"}},
        {"File??.txt", {"File1.txt", "File12.txt"}},
        {"clients.dat", {"CLIENTS.DAT"}},
        {"seld_???.tif", {"seld_001.tif"}},
        {"*.d?t", {"CliIdx.dat", "CLIENTS.DAT", "a.b.dat", "VS1.DAT"}},
        {"*.data", {"x.data"}},
    };
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(find_all(std::string("C:\\Datas\\") + c.pattern, &error), c.expected)
            << c.pattern;
        // A search that found something must end with this code, which tells a finished list from
        // a failed one.
        EXPECT_EQ(error, DWORD(ERROR_NO_MORE_FILES)) << c.pattern;
    }
    DWORD error = 0;
    // A pattern without a match and a folder that does not exist both give no names, and only the
    // error tells them apart.
    EXPECT_TRUE(find_all("C:\\Datas\\nothing*", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(find_all("C:\\Missing\\*", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));

    // A sub-folder lists "." and ".." first; a drive's root does not.
    ASSERT_TRUE(CreateDirectory("C:\\Datas\\IMAGE", nullptr));
    WIN32_FIND_DATA fd{};
    HANDLE h = FindFirstFile("C:\\Datas\\image\\*.*", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, ".");
    EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(FindNextFile(h, &fd));
    EXPECT_STREQ(fd.cFileName, "..");
    // The new folder is empty, so the search ends after its two dot entries.
    EXPECT_FALSE(FindNextFile(h, &fd));
    FindClose(h);
    EXPECT_EQ(find_all("C:\\*").count(".."), 0u);
    EXPECT_EQ(find_all("C:\\*").count("Datas"), 1u);
}

} // namespace
