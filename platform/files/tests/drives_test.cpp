// Drives: kinds, volumes, free space and the faults tests can set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "win/files.h"
#include "zw/drive_control.h"
#include "zw/folders.h"

namespace {

using files_test::DriveFixture;
using files_test::run_in_child;
namespace fs = std::filesystem;
using zw::drives::TimeFault;

// Adds a removable drive E with its own folder, label and serial number on top of the base
// fixture, from which the tests expect a fixed drive C.
class DriveTest : public DriveFixture {
  protected:
    void SetUp() override {
        DriveFixture::SetUp();
        zw::drives::DriveSettings card;
        card.folder = make_folder("card1");
        card.type = DRIVE_REMOVABLE;
        card.label = "CAMERA";
        card.serial = 0x1234ABCD;
        zw::drives::set('E', card);
    }
};

TEST_F(DriveTest, DrivesAndTheirKinds) {
    DWORD mask = GetLogicalDrives();
    // Bits 2 and 4 stand for C and E. An exact comparison also shows that no other drive is in the
    // table.
    EXPECT_EQ(mask, (1u << 2) | (1u << 4));
    EXPECT_EQ(GetDriveType("C:\\"), UINT(DRIVE_FIXED));
    // A lower-case letter without a slash must name the same drive.
    EXPECT_EQ(GetDriveType("e:"), UINT(DRIVE_REMOVABLE));
    EXPECT_EQ(GetDriveType("Q:\\"), UINT(DRIVE_NO_ROOT_DIR));
    // NULL means the current drive, and of the two drives here only C is fixed.
    EXPECT_EQ(GetDriveType(nullptr), UINT(DRIVE_FIXED));
    char strings[32];
    // Two entries of four characters make 8. The null that ends the list is written but not
    // counted.
    EXPECT_EQ(GetLogicalDriveStrings(sizeof strings, strings), 8u);
    // The explicit length of 9 is needed because the text holds nulls, at which an ordinary string
    // comparison would stop. It also covers the final null.
    EXPECT_EQ(std::string(strings, 9), std::string("C:\\\0E:\\\0\0", 9));

    char label[32], fs_name[16];
    DWORD serial = 0, max_len = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformation("E:\\", label, sizeof label, &serial, &max_len, &flags,
                                     fs_name, sizeof fs_name));
    EXPECT_STREQ(label, "CAMERA");
    EXPECT_EQ(serial, 0x1234ABCDu);
    // The card's settings name no file system, so this is the one volume_file_system picks for it.
    // C gets a different one below.
    EXPECT_STREQ(fs_name, "FAT");
    EXPECT_EQ(flags & FILE_VOLUME_IS_COMPRESSED, 0u);
    ASSERT_TRUE(GetVolumeInformation("C:\\", label, sizeof label, &serial, nullptr, nullptr,
                                     fs_name, sizeof fs_name));
    EXPECT_STREQ(fs_name, "FAT32");
    // This fixture sets no serial number for C, so the test only asks that there is one.
    EXPECT_NE(serial, 0u);
    EXPECT_FALSE(
        GetVolumeInformation("Q:\\", label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));
}

TEST_F(DriveTest, SpaceWithClusterGeometry) {
    // Both sizes are whole multiples of a 32 KB cluster, 2048 and 320 of them, so multiplying the
    // counts back gives the exact bytes.
    zw::drives::set_capacity('E', 64ull << 20, 10ull << 20);
    DWORD spc = 0, bps = 0, free_clusters = 0, total_clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    EXPECT_EQ(std::uint64_t(spc) * bps * total_clusters, 64ull << 20);
    EXPECT_EQ(std::uint64_t(spc) * bps * free_clusters, 10ull << 20);
    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("E:\\", &avail, &total, &free));
    EXPECT_EQ(total.QuadPart, 64ull << 20);
    EXPECT_EQ(avail.QuadPart, 10ull << 20);
    // A large disk stays within what 32-bit arithmetic on clusters can hold.
    zw::drives::set_capacity('E', 500ull << 30, 300ull << 30);
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    // 500 GB is cut to the cap of 2 GB less one cluster, so the product stays within the limit.
    EXPECT_LE(std::uint64_t(spc) * bps * total_clusters, 0x80000000ull);
    ASSERT_TRUE(GetDiskFreeSpaceEx("E:\\", &avail, &total, &free));
    // The 64-bit call must still report the real size of the same drive.
    EXPECT_EQ(total.QuadPart, 500ull << 30);
}

TEST_F(DriveTest, SizedDriveCountsItsFilesInWholeClusters) {
    // Leaving out the free size makes the drive work it out from the files in its folder. With
    // 4096-byte clusters, 64 KB is 16 clusters, all free at first.
    zw::drives::set_capacity('E', 64 * 1024, std::nullopt);
    zw::drives::set_cluster_bytes('E', 4096);
    DWORD spc = 0, bps = 0, free_clusters = 0, total_clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    EXPECT_EQ(spc * bps, 4096u);
    EXPECT_EQ(total_clusters, 16u);
    EXPECT_EQ(free_clusters, 16u);
    ASSERT_TRUE(write_file("E:\\a.cam", std::string(4097, 'a'))); // two clusters
    ASSERT_TRUE(CreateDirectory("E:\\SUB", nullptr));
    ASSERT_TRUE(write_file("E:\\SUB\\b.cam", std::string(4096, 'b'))); // one
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    // a.cam takes two clusters for its 4097 bytes and b.cam one, which leaves 16 - 3 = 13. The
    // folder SUB itself costs nothing.
    EXPECT_EQ(free_clusters, 13u);
    // 52 KB left: a 13-cluster file fits, one byte more does not, and no
    // part of the refused copy stays.
    ASSERT_TRUE(write_file("C:\\big.dat", std::string(13 * 4096 + 1, 'c')));
    EXPECT_FALSE(CopyFile("C:\\big.dat", "E:\\big.dat", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(GetFileAttributes("E:\\big.dat"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(write_file("C:\\fits.dat", std::string(13 * 4096, 'c')));
    EXPECT_TRUE(CopyFile("C:\\fits.dat", "E:\\fits.dat", FALSE));
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    // The file of exactly 13 clusters uses up all that was left.
    EXPECT_EQ(free_clusters, 0u);
    // Rewriting a file in place needs no room; a free size set explicitly still holds.
    EXPECT_TRUE(write_file("E:\\a.cam", std::string(4097, 'z')));
    zw::drives::set_capacity('E', 64 * 1024, 40 * 1024);
    ASSERT_TRUE(GetDiskFreeSpace("E:\\", &spc, &bps, &free_clusters, &total_clusters));
    // 40 KB in 4 KB clusters is 10. The files still fill all 16 clusters, so this shows that the
    // configured free size wins over the counted use.
    EXPECT_EQ(free_clusters, 10u);

    char fs_name[16];
    DWORD flags = 0;
    // A copy of the current settings is changed and stored back, so that what was set earlier is
    // kept. The last check of this test confirms it for the cluster size.
    auto d = *zw::drives::get('E');
    d.compressed = true;
    zw::drives::set('E', d);
    // Every output is optional: a NULL label buffer of size 0 must not fail the call.
    ASSERT_TRUE(GetVolumeInformation("E:\\", nullptr, 0, nullptr, nullptr, &flags, fs_name,
                                     sizeof fs_name));
    EXPECT_NE(flags & FILE_VOLUME_IS_COMPRESSED, 0u);
    EXPECT_EQ(zw::drives::get('E')->cluster_bytes, 4096u);
}

TEST_F(DriveTest, AbsentMediumIsNotReady) {
    // Written while the medium is present, so that the last line of the test can show that the
    // file outlives the absence.
    ASSERT_TRUE(write_file("E:\\001.cam", "img"));
    zw::drives::set_ready('E', false);
    // The drive itself stays known without its medium: the type and the mask bit remain, and only
    // calls that need the medium fail.
    EXPECT_EQ(GetDriveType("E:\\"), UINT(DRIVE_REMOVABLE));
    EXPECT_NE(GetLogicalDrives() & (1u << 4), 0u);
    char label[32];
    EXPECT_FALSE(
        GetVolumeInformation("E:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_EQ(CreateFile("E:\\001.cam", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    WIN32_FIND_DATA fd;
    EXPECT_EQ(FindFirstFile("E:\\*.cam", &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    // With no outputs to fill, the call must still report that the medium is missing.
    EXPECT_FALSE(GetDiskFreeSpaceEx("E:\\", nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    // Another process sees the same drive table.
    EXPECT_EQ(run_in_child([] {
                  return GetFileAttributes("E:\\001.cam") == INVALID_FILE_ATTRIBUTES &&
                         GetLastError() == ERROR_NOT_READY;
              }),
              0);
    zw::drives::set_ready('E', true);
    EXPECT_EQ(read_file("E:\\001.cam"), "img");
}

TEST_F(DriveTest, SwappedMediumShowsItsOwnFilesAndVolume) {
    ASSERT_TRUE(write_file("E:\\001.cam", "first card"));
    fs::path second = make_folder("card2");
    zw::drives::swap_medium('E', second, "CARD2", 0x0BADF00D);
    // The first card's file stays in the folder card1, which E no longer points to.
    EXPECT_EQ(GetFileAttributes("E:\\001.cam"), INVALID_FILE_ATTRIBUTES);
    char label[32];
    DWORD serial = 0;
    ASSERT_TRUE(
        GetVolumeInformation("E:\\", label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "CARD2");
    EXPECT_EQ(serial, 0x0BADF00Du);
}

TEST_F(DriveTest, FullDriveRefusesWritesAndLeavesNoHalfCopy) {
    ASSERT_TRUE(write_file("C:\\big.tif", std::string(100000, 'p')));
    // Opened before the drive fills up, so that the failure comes from writing through an existing
    // handle and not from the open.
    HANDLE h = CreateFile("E:\\open.dat", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    zw::drives::set_full('E', true);
    // Starts at 1 so that the 0 checked below proves WriteFile set the count itself.
    DWORD n = 1;
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(n, 0u);
    CloseHandle(h);
    EXPECT_FALSE(CopyFile("C:\\big.tif", "E:\\big.tif", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // The copy fails as a whole: no empty or partial target may remain under the name.
    EXPECT_EQ(GetFileAttributes("E:\\big.tif"), INVALID_FILE_ATTRIBUTES);
    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("E:\\", &avail, &total, &free));
    // The full flag forces the free figures to 0, although the folder behind E may have plenty of
    // room.
    EXPECT_EQ(avail.QuadPart, 0u);
    EXPECT_EQ(free.QuadPart, 0u);
    EXPECT_EQ(read_file("C:\\big.tif").size(), 100000u); // the source is untouched
}

TEST_F(DriveTest, WriteProtectedMediumRefusesEveryChange) {
    // The file and the folder have to exist before protection is switched on. Otherwise opening,
    // deleting or renaming them would fail because they are missing, and the test would prove
    // nothing.
    ASSERT_TRUE(write_file("E:\\001.cam", "img"));
    ASSERT_TRUE(CreateDirectory("E:\\DCIM", nullptr));
    zw::drives::set_write_protected('E', true);
    // Each entry pairs a name for the failure message with a call that yields TRUE on success. The
    // CreateFile entries compare their handle with INVALID_HANDLE_VALUE to fit that form.
    struct Change {
        const char* what;
        std::function<BOOL()> call;
    } changes[] = {
        {"create",
         [] {
             return CreateFile("E:\\new", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr) !=
                    INVALID_HANDLE_VALUE;
         }},
        {"open for writing",
         [] {
             return CreateFile("E:\\001.cam", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr) != INVALID_HANDLE_VALUE;
         }},
        {"delete", [] { return DeleteFile("E:\\001.cam"); }},
        {"rename", [] { return MoveFile("E:\\001.cam", "E:\\002.cam"); }},
        {"copy onto", [] { return CopyFile("E:\\001.cam", "E:\\003.cam", FALSE); }},
        {"attributes", [] { return SetFileAttributes("E:\\001.cam", FILE_ATTRIBUTE_HIDDEN); }},
        {"make folder", [] { return CreateDirectory("E:\\X", nullptr); }},
        {"remove folder", [] { return RemoveDirectory("E:\\DCIM"); }},
    };
    for (const auto& c : changes) {
        // Cleared before each call so that an error left by the previous entry cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT) << c.what;
    }
    // Reading is still allowed, and the contents show that none of the refused changes got
    // through.
    EXPECT_EQ(read_file("E:\\001.cam"), "img");
}

TEST_F(DriveTest, TimeFaults) {
    constexpr FILETIME kOdd{0x12345679u, 0x01C31000u}; // not on a 2-second boundary
    ASSERT_TRUE(write_file("E:\\t.dat", "t"));
    // Sets the write time and reads it back through the same handle, so one call shows both the
    // reported result and the time that was really kept.
    auto set_and_read = [&](FILETIME& out) {
        HANDLE h = CreateFile("E:\\t.dat", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        BOOL ok = SetFileTime(h, nullptr, nullptr, &kOdd);
        // GetFileTime and CloseHandle may change the last error, so the one from SetFileTime is
        // saved here and put back for the caller to check.
        DWORD error = GetLastError();
        GetFileTime(h, nullptr, nullptr, &out);
        CloseHandle(h);
        SetLastError(error);
        return ok;
    };
    // Joins the two 32-bit halves into one count of 100-nanosecond units, which can be compared
    // and rounded.
    auto ticks = [](const FILETIME& f) {
        return (std::uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    FILETIME before{}, got{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The time before any change is needed because the Ignored fault reports success yet must
    // leave it as it was.
    GetFileAttributesEx("E:\\t.dat", GetFileExInfoStandard, &data);
    before = data.ftLastWriteTime;

    zw::drives::set_time_fault('E', TimeFault::Ignored);
    EXPECT_TRUE(set_and_read(got));
    EXPECT_EQ(ticks(got), ticks(before));

    zw::drives::set_time_fault('E', TimeFault::Fails);
    EXPECT_FALSE(set_and_read(got));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    zw::drives::set_time_fault('E', TimeFault::Fat);
    EXPECT_TRUE(set_and_read(got));
    // 20000000 units of 100 nanoseconds are 2 seconds, the step of FAT write times, and the time
    // is rounded down: 5 seconds would become 4.
    EXPECT_EQ(ticks(got), ticks(kOdd) - ticks(kOdd) % 20000000u);

    zw::drives::set_time_fault('E', TimeFault::None);
    EXPECT_TRUE(set_and_read(got));
    // Without a fault the time comes back exact to the last unit.
    EXPECT_EQ(ticks(got), ticks(kOdd));
}

} // namespace

namespace {

// The table is kept between calls and looked at again only when its file
// changes: a change by another program, and one made in a forked child
// (which must not take the parent's notice of it), show at the next call.
TEST_F(DriveTest, AChangeOfTheTableByAnotherProgramShowsAtTheNextCall) {
    const fs::path table = zw::user_root() / "drives.ini";
    // This lookup also makes the program read the table before the file changes, so the later
    // answer for F shows that it was read again.
    EXPECT_EQ(GetDriveType("F:\\"), UINT(DRIVE_NO_ROOT_DIR));
    {
        std::ofstream out(table, std::ios::app);
        // The leading line break puts the section header on a line of its own even if the file
        // does not end with one.
        out << "\r\n[Drive F]\r\nFolder=" << make_folder("disk2").string() << "\r\nType=fixed\r\n";
    }
    EXPECT_EQ(GetDriveType("F:\\"), UINT(DRIVE_FIXED)) << "appended to in place";

    // A child sees the table as it is, changes it, and the parent sees that.
    EXPECT_EQ(run_in_child([] {
                  if (GetDriveType("F:\\") != DRIVE_FIXED) return false;
                  zw::drives::DriveSettings cd;
                  // The folder is not created here. GetDriveType only reads the drive's entry, so
                  // the test does not need it.
                  cd.folder = zw::user_root() / "disk3";
                  cd.type = DRIVE_CDROM;
                  zw::drives::set('G', cd);
                  // The child must see its own change at once, before the parent looks.
                  return GetDriveType("G:\\") == DRIVE_CDROM;
              }),
              0);
    EXPECT_EQ(GetDriveType("G:\\"), UINT(DRIVE_CDROM)) << "replaced by a child";

    fs::remove(table);
    EXPECT_EQ(GetDriveType("G:\\"), UINT(DRIVE_NO_ROOT_DIR)) << "deleted";
    // E came from SetUp through the same table, so it goes as well once the file is deleted.
    EXPECT_EQ(GetDriveType("E:\\"), UINT(DRIVE_NO_ROOT_DIR));
}

} // namespace
