// The information update through its export: what changes in the file,
// what does not, the file's times, and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "radfiles/radfiles.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/time.h"
#include "zw/drive_control.h"

namespace radfiles::test {
namespace {

// Runs the update export on files that the save export has just written. A test stores a
// radiograph, stamps it with known times, applies a changed record, and then compares the file's
// bytes, its three times and the record read back. The fixture owns the base record and the
// bitmap, and the changed records borrow that bitmap's handle. The times must be set after storing
// and read before the file's contents are, because both writing and reading can move them.
class InfoUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = windows_folder("UPDATE\\00042");
        // Message boxes collect over the process, so those of an earlier test would spoil the
        // counts.
        clear_message_boxes();
        record_ = new_record();
        // 11811 pixels per metre is 300 dots per inch. The update must replace that resolution
        // with one worked out from the physical size.
        dib_ = make_grey_dib(640, 480, 11811);
    }
    void TearDown() override {
        GlobalFree(record_);
        GlobalFree(dib_);
        // The fault belongs to the drive, not to the test. It is cleared here too because a failed
        // ASSERT leaves a test before its own reset.
        zw::drives::set_time_fault('C', zw::drives::TimeFault::None);
    }
    // The folder already ends in a backslash.
    std::string path(const char* name) const { return folder_ + name; }

    // A stored radiograph with known times: created 2001, read 2002,
    // written on 14 May 2003 at 10:11:13.
    std::string stored(const char* name) {
        // An ASSERT cannot be used in a function that returns a value, so a failed save is noted
        // and the test goes on.
        EXPECT_EQ(TIFFSaveMainRadio(path(name).c_str(), record_, dib_), 1);
        set_times(path(name), kCreated, kAccessed, kWritten);
        return path(name);
    }
    // The record as the workstation changes it.
    HGLOBAL changed_record() {
        // Starts from a signed record, since the export refuses one without the signature. The
        // caller frees the result.
        HGLOBAL h = new_record();
        RadioInfo r = read_record(h);
        r.tooth[0] = '4';
        r.tooth[1] = '7';
        // The text fields hold 15 characters padded with blanks and no terminator. The date below
        // is copied with its terminator, 10 + 1 bytes.
        std::memcpy(r.text1, "new text \xE9t\xE9   ", 15);
        std::memcpy(r.text2, "second         ", 15);
        std::memcpy(r.date, "07/03/2006", 11);
        r.gamma = 175;
        r.brightness = 12;
        r.contrast = -7;
        r.display_flags = 0x24;
        r.orientation = 6;
        r.level = 3;
        // Tenths of a millimetre, 254 to the inch: 36 by 27 mm for the 640 x 480 image.
        r.physical_width = 360;
        r.physical_height = 270;
        // The record carries the handle as a 32-bit number and does not own it. Freeing the record
        // leaves the bitmap to TearDown.
        r.working_image = static_cast<std::uint32_t>(dib_);
        write_record(h, r);
        return h;
    }
    std::string folder_;
    HGLOBAL record_ = nullptr;
    HGLOBAL dib_ = nullptr;
    // Three dates in different years, so a time written to the wrong field cannot pass for the
    // right one.
    const FILETIME kCreated = filetime(2001, 1, 2, 3, 4, 5);
    const FILETIME kAccessed = filetime(2002, 6, 7, 8, 9, 10);
    const FILETIME kWritten = filetime(2003, 5, 14, 10, 11, 13);
};

TEST_F(InfoUpdate, RewritesTheInformationAndNothingElse) {
    const std::string p = stored("001.TIF");
    const Bytes before = read_file(linux_path(p));
    set_times(p, kCreated, kAccessed, kWritten); // reading moved the access time
    HGLOBAL update = changed_record();
    ASSERT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 1);
    // The date is the record's, at the file's time of day; the other times
    // stay (read before any
    // read of the file moves its access time).
    HANDLE f =
        CreateFile(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME created, accessed, written;
    ASSERT_TRUE(GetFileTime(f, &created, &accessed, &written));
    CloseHandle(f);
    const SYSTEMTIME w = calendar(written);
    EXPECT_EQ(w.wYear, 2006);
    EXPECT_EQ(w.wMonth, 3);
    EXPECT_EQ(w.wDay, 7);
    // 10:11:13 is the time of day from kWritten, now under the record's date.
    EXPECT_EQ(w.wHour, 10);
    EXPECT_EQ(w.wMinute, 11);
    EXPECT_EQ(w.wSecond, 13);
    EXPECT_EQ(CompareFileTime(&created, &kCreated), 0);
    EXPECT_EQ(CompareFileTime(&accessed, &kAccessed), 0);
    const Bytes after = read_file(linux_path(p));
    // The information is overwritten where it stands; a change of size would mean the file had
    // been laid out anew.
    ASSERT_EQ(after.size(), before.size());
    // Only the resolutions (254-269), the Model and the Make record change.
    const std::size_t L = p.size();
    // The stored path, L bytes from 270, pushes the rest back. Model and Make follow with 32 bytes
    // each, at 270 + L and 302 + L, which gives the upper limit of 334 + L.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool may_change = (i >= 254 && i < 270) || (i >= 270 + L && i < 334 + L);
        if (!may_change) ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    // 162560 / 360 is 451.56 and is cut to 451. The vertical value, 480 x 254 / 270, comes to the
    // same number.
    EXPECT_EQ(le32(after, 254), 451u) << "640 x 254 / 360";
    EXPECT_EQ(le32(after, 262), 451u);

    // A fresh record receives the values, so what is compared below was read from the file and not
    // left over from the update.
    HGLOBAL back = new_record();
    ASSERT_NE(TIFFGetInfoRadios(p.c_str(), back), 0);
    const RadioInfo r = read_record(back);
    EXPECT_EQ(std::string(r.tooth, 2), "47");
    EXPECT_EQ(std::string(r.text1, 15), "new text \xE9t\xE9   ");
    EXPECT_EQ(+r.gamma, 175);
    EXPECT_EQ(+r.brightness, 12);
    EXPECT_EQ(+r.contrast, -7);
    EXPECT_EQ(+r.display_flags, 0x24);
    EXPECT_EQ(+r.orientation, 6);
    EXPECT_EQ(+r.level, 3);

    GlobalFree(update);
    GlobalFree(back);
}

// A record marked archived writes "AR" with bytes 5 and 6 zero even when it
// carries brightness and contrast, so the stub reads back archived.
TEST_F(InfoUpdate, ArchivedRecordKeepsTheStubsMark) {
    const std::string p = stored("002.TIF");
    // This record brings brightness 12 and contrast -7, the values that must not reach the file.
    HGLOBAL update = changed_record();
    RadioInfo r = read_record(update);
    r.archived = 1;
    write_record(update, r);
    ASSERT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 1);
    const Bytes file = read_file(linux_path(p));
    const std::size_t make = 302 + p.size();
    // After "AR" come orientation 6 with bit 7 set (0x86), gamma 175 as two bytes with the low one
    // first, zero for brightness and contrast, the flags 0x24 and the level 3.
    EXPECT_EQ(Bytes(file.begin() + make, file.begin() + make + 9),
              (Bytes{'A', 'R', 0x86, 175, 0, 0, 0, 0x24, 3}));
    HGLOBAL back = new_record();
    ASSERT_NE(TIFFGetInfoRadios(p.c_str(), back), 0);
    EXPECT_EQ(+read_record(back).archived, 1u);
    GlobalFree(update);
    GlobalFree(back);
}

TEST_F(InfoUpdate, ReadOnlyFileIsUpdatedAndStaysWritable) {
    const std::string p = stored("003.TIF");
    // Set after storing, since the save has to create the file first.
    ASSERT_TRUE(SetFileAttributes(p.c_str(), FILE_ATTRIBUTE_READONLY));
    HGLOBAL update = changed_record();
    EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 1);
    // The attribute is taken off for the update and not put back.
    EXPECT_EQ(GetFileAttributes(p.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    GlobalFree(update);
}

TEST_F(InfoUpdate, Refusals) {
    const std::string p = stored("004.TIF");
    const Bytes before = read_file(linux_path(p));
    HGLOBAL update = changed_record();
    // The size is right and the contents are zero, so the missing signature is what gets refused.
    HGLOBAL unsigned_record = GlobalAlloc(GHND, radio_info::kSize);
    EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), unsigned_record), 0);
    ASSERT_EQ(message_boxes().size(), 1u);
    EXPECT_EQ(message_boxes()[0].text,
              " Application is not compatible with the RADFILES.DLL. \n Abandon.");
    // Emptied so that the check further down proves the other refusals silent: the message belongs
    // to the signature alone.
    clear_message_boxes();
    EXPECT_EQ(TIFFUpdateInfoRadios(path("005.GIF").c_str(), update), 0);
    EXPECT_EQ(TIFFUpdateInfoRadios(path("missing.TIF").c_str(), update), 0);
    {
        // Another program holds the file open.
        HANDLE held = CreateFile(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 0, nullptr);
        // The handle shares reading but not writing, so the update cannot open the file for
        // writing while it is held.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 0);
        CloseHandle(held);
    }
    // None of the refusals may have touched the stored file.
    EXPECT_EQ(read_file(linux_path(p)), before);
    EXPECT_TRUE(message_boxes().empty());
    // A file without Model and Make entries is still dated, but gives 0.
    write_file(linux_path(path("006.TIF")), Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0, 1, 4,
                                                  0,   1,   0,  0, 0, 8, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(TIFFUpdateInfoRadios(path("006.TIF").c_str(), update), 0);
    // The 0 therefore does not mean that the file was left alone: its date has already been set
    // from the record.
    EXPECT_EQ(calendar(write_time(path("006.TIF"))).wYear, 2006);
    GlobalFree(update);
    GlobalFree(unsigned_record);
}

// On a file system that does not keep a time set on an open file, the time
// goes through a copy in "XTMP" beside the library; the file ends up whole
// under its own name and nothing is left beside it.
TEST_F(InfoUpdate, CoarseFileTimesGoThroughACopy) {
    // The library's folder is found as the parent of the folder that holds the running test
    // program.
    const std::filesystem::path library_folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    struct Case {
        const char* what;
        zw::drives::TimeFault fault;
        bool library_on_a_drive;
    };
    // The last case gives the library's folder no drive letter, so no copy can be made there. The
    // update must still succeed and leave the file whole.
    for (const Case& c : {Case{"FAT times", zw::drives::TimeFault::Fat, true},
                          Case{"times ignored", zw::drives::TimeFault::Ignored, true},
                          Case{"no folder for the copy", zw::drives::TimeFault::Ignored, false}}) {
        // Stored anew while the drive still keeps times, because the fault would also act on the
        // times set here.
        const std::string p = stored("007.TIF");
        HGLOBAL update = changed_record();
        HGLOBAL expected_record = changed_record();
        if (c.library_on_a_drive) {
            // Mapping L: to the library's folder gives it a Windows path, which the copy needs.
            zw::drives::DriveSettings lib;
            lib.folder = library_folder;
            zw::drives::set('L', lib);
        }
        zw::drives::set_time_fault('C', c.fault);
        EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 1) << c.what;
        // Lifted before the checks, so that they run on an ordinary drive.
        zw::drives::set_time_fault('C', zw::drives::TimeFault::None);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(linux_path(folder_)))
            left.push_back(e.path().filename());
        // The comparison with a list of one name catches both a lost file and a leftover copy.
        EXPECT_EQ(left, std::vector<std::string>{"007.TIF"}) << c.what;
        HGLOBAL back = new_record();
        ASSERT_NE(TIFFGetInfoRadios(p.c_str(), back), 0) << c.what;
        EXPECT_EQ(std::string(read_record(back).tooth, 2), "47") << c.what;
        if (c.library_on_a_drive) {
            // The copy's folder repeats the last part of the image's folder, "00042". The folders
            // stay behind; the copy itself must be gone.
            EXPECT_TRUE(std::filesystem::is_directory(library_folder / "XTMP" / "00042")) << c.what;
            EXPECT_FALSE(std::filesystem::exists(library_folder / "XTMP" / "00042" / "007.TIF"))
                << c.what;
            // Removed so that the next case has to create the folder itself.
            std::filesystem::remove_all(library_folder / "XTMP");
            zw::drives::remove('L');
        }
        for (HGLOBAL g : {update, expected_record, back}) GlobalFree(g);
    }
}

TEST_F(InfoUpdate, DateTextThatNamesNoDayKeepsTheTime) {
    const std::string p = stored("008.TIF");
    HGLOBAL update = changed_record();
    RadioInfo r = read_record(update);
    // Well formed, but February has no 31st. The information is still written and the result is 1.
    std::memcpy(r.date, "31/02/2006", 11);
    write_record(update, r);
    EXPECT_EQ(TIFFUpdateInfoRadios(p.c_str(), update), 1);
    const FILETIME w = write_time(p);
    // The whole time is compared: the write would have moved it, so the old value must have been
    // put back.
    EXPECT_EQ(CompareFileTime(&w, &kWritten), 0);
    GlobalFree(update);
}

} // namespace
} // namespace radfiles::test
