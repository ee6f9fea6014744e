// The trash of restored archive copies: copies leave the archive folder at
// once, the trash is emptied behind the run, a leftover trash goes with the
// next one, and what a delete would refuse stays where it was.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "archive_fixture.h"
#include "archive_trash.h"
#include "win/files.h"

namespace archive_test {
namespace {

class Trash : public ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        fs::create_directories(archive_ / "XRAY");
    }
    fs::path copy(const std::string& name) {
        std::ofstream(archive_ / "XRAY" / name) << "copy " << name;
        return archive_ / "XRAY" / name;
    }
    fs::path trash() const { return archive_ / "XRAY" / "~RESTORE.DEL"; }
};

TEST_F(Trash, CopiesLeaveAtOnceAndTheTrashGoesAfterTheRun) {
    copy("00123001.TIF");
    copy("00123002.JPG");
    // Left by a run that could not end.
    fs::create_directories(trash());
    std::ofstream(trash() / "00045003.TIF") << "restored long ago";
    {
        ArchiveTrash t("A:\\XRAY\\");
        EXPECT_TRUE(t.add("A:\\XRAY\\00123001.TIF"));
        EXPECT_TRUE(t.add("A:\\XRAY\\00123002.JPG"));
        EXPECT_EQ(t.finish(), 2);
        EXPECT_FALSE(fs::exists(archive_ / "XRAY" / "00123001.TIF"));
        EXPECT_FALSE(fs::exists(archive_ / "XRAY" / "00123002.JPG"));
        EXPECT_TRUE(t.add("A:\\XRAY\\00123009.TIF"));
        EXPECT_FALSE(t.add("A:\\XRAY\\00123009.TIF")) << "no such copy: said with the next";
        EXPECT_EQ(t.finish(), 0);
    }
    WaitForArchiveTrash();
    EXPECT_TRUE(fs::is_empty(archive_ / "XRAY"));
}

TEST_F(Trash, WhatADeleteWouldRefuseStaysInPlace) {
    copy("00123001.TIF");
    copy("00123002.TIF");
    ASSERT_TRUE(SetFileAttributes("A:\\XRAY\\00123001.TIF", FILE_ATTRIBUTE_READONLY));
    const HANDLE held = CreateFile("A:\\XRAY\\00123002.TIF", GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   HANDLE());
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        ArchiveTrash t("A:\\XRAY\\");
        for (const char* copy : {"A:\\XRAY\\00123001.TIF", "A:\\XRAY\\00123002.TIF"}) {
            // Read-only; held open without leave to delete.
            EXPECT_TRUE(t.add(copy));
            EXPECT_EQ(t.finish(), 0) << copy;
        }
    }
    CloseHandle(held);
    WaitForArchiveTrash();
    EXPECT_TRUE(fs::exists(archive_ / "XRAY" / "00123001.TIF"));
    EXPECT_TRUE(fs::exists(archive_ / "XRAY" / "00123002.TIF"));
    SetFileAttributes("A:\\XRAY\\00123001.TIF", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Trash, WithoutATrashFolderTheCopyIsDeletedAtOnce) {
    copy("00123001.TIF");
    std::ofstream(trash()) << "a file where the trash folder goes";
    {
        ArchiveTrash t("A:\\XRAY\\");
        EXPECT_TRUE(t.add("A:\\XRAY\\00123001.TIF"));
        EXPECT_EQ(t.finish(), 1);
        EXPECT_FALSE(fs::exists(archive_ / "XRAY" / "00123001.TIF"));
    }
    WaitForArchiveTrash();
    EXPECT_TRUE(fs::is_regular_file(trash())) << "not ours to remove";
}

} // namespace
} // namespace archive_test
