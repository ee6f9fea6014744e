// Archive copies, stubs and restoring, onto a removable test drive that may
// be absent, write-protected or full.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "radfiles/radfiles.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/system_info.h"
#include "win/time.h"
#include "zw/drive_control.h"
#include "zw/locale_table.h"

namespace radfiles::test {
namespace {

// Drives the archive and restore exports against drive R:, a scratch folder posing as a removable
// medium. The tests store a radiograph or still on C:, archive it to R:, then compare bytes,
// records, thumbnails, file times and message boxes. SetUp builds both sides and clears the
// message log, and the radiograph and still helpers supply sources with known times. Drive faults
// are switched on just before the call under test and off again right after it, so one case does
// not disturb the next. Archiving reports success as 1, restoring as 0.
class Archive : public ::testing::Test {
  protected:
    // The expected texts in most tests are English, so the locale is set each time; this also
    // undoes the French one that another test leaves set.
    void SetUp() override {
        ASSERT_TRUE(zw::set_user_locale("ENU"));
        folder_ = windows_folder("XRAY\\00012");
        medium_ = scratch_folder("archive-medium");
        zw::drives::DriveSettings r;
        r.folder = medium_;
        r.type = DRIVE_REMOVABLE;
        zw::drives::set('R', r);
        // Only ARCH exists on the medium, which makes any other folder on R: a missing path for
        // the tests.
        std::filesystem::create_directories(medium_ / "ARCH");
        clear_message_boxes();
    }
    // Other tests write to C: as well, so a full flag left on it would make their stores fail.
    void TearDown() override {
        zw::drives::remove('R');
        zw::drives::set_full('C', false);
    }
    std::string local(const char* name) const { return folder_ + name; }
    static std::string archived(const char* name) { return std::string("R:\\ARCH\\") + name; }

    // A stored radiograph with its times set.
    std::string radiograph(const char* name, int width = 300, int height = 400) {
        // The record starts signed from new_record and is read, changed and written back whole, so
        // the signature survives the edits.
        HGLOBAL record = new_record();
        RadioInfo r = read_record(record);
        r.tooth[0] = '1';
        r.tooth[1] = '5';
        r.gamma = 130;
        r.orientation = 2;
        r.level = 8;
        r.display_flags = 0x01;
        write_record(record, r);
        HGLOBAL dib = make_grey_dib(width, height);
        EXPECT_EQ(TIFFSaveMainRadio(local(name).c_str(), record, dib), 1);
        GlobalFree(record);
        GlobalFree(dib);
        // Times are set last, because saving the file would stamp it with the current time.
        set_times(local(name), kCreated, kAccessed, kWritten);
        return local(name);
    }
    // The colour counterpart of radiograph(): the size goes into the record here, and the picture
    // is stored as a 24-bit still with a colour thumbnail.
    std::string still(const char* name) {
        HGLOBAL record = new_record();
        RadioInfo r = read_record(record);
        r.width = 320;
        r.height = 240;
        write_record(record, r);
        HGLOBAL dib = make_rgb_dib(320, 240);
        EXPECT_EQ(TIFFSaveStvDibImage(local(name).c_str(), record, dib), 1);
        GlobalFree(record);
        GlobalFree(dib);
        set_times(local(name), kCreated, kAccessed, kWritten);
        return local(name);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& m : message_boxes()) out.push_back(m.text);
        return out;
    }

    std::string folder_;
    std::filesystem::path medium_;
    const FILETIME kCreated = filetime(2004, 1, 2, 3, 4, 5);
    const FILETIME kAccessed = filetime(2005, 6, 7, 8, 9, 10);
    const FILETIME kWritten = filetime(2005, 9, 14, 10, 11, 12);
};

TEST_F(Archive, RadiographToArchiveStubAndBack) {
    const std::string p = radiograph("001.TIF");
    // Taken before archiving, since the local file is overwritten by its stub and only these
    // copies can tell what it held.
    const Bytes original = read_file(linux_path(p));
    const Bytes original_thumb = stored_thumbnail(p);
    ASSERT_EQ(TIFFArchiveFile(p.c_str(), archived("001.TIF").c_str(), 1, 0), 1);
    EXPECT_TRUE(message_boxes().empty());
    EXPECT_EQ(read_file(medium_ / "ARCH" / "001.TIF"), original);
    FILETIME copied = write_time(archived("001.TIF"));
    EXPECT_EQ(CompareFileTime(&copied, &kWritten), 0) << "the copy keeps the date";

    // The stub: small, archived, the thumbnail, the information and times kept.
    const Bytes stub = read_file(linux_path(p));
    // For this 15-character path the bound is 318 + 15 + 8000 = 8333 bytes, where 8000 is one byte
    // per pixel of an 80 by 100 thumbnail.
    EXPECT_LE(stub.size(), 318 + archived("001.TIF").size() + 80 * 100) << "the thumbnail at most";
    EXPECT_EQ(std::string(stub.begin() + 254, stub.begin() + 254 + archived("001.TIF").size()),
              archived("001.TIF"))
        << "it names its archive copy";
    const RadioInfo r = stored_info(p);
    EXPECT_EQ(+r.archived, 1u);
    // The record of the stub gives the width of the thumbnail, 80, and no longer the 300 pixels of
    // the radiograph.
    EXPECT_EQ(+r.width, 80);
    EXPECT_EQ(+r.kind, 0);
    EXPECT_EQ(std::string(r.tooth, 2), "15");
    EXPECT_EQ(+r.orientation, 2);
    EXPECT_EQ(+r.display_flags, 0x01);
    EXPECT_EQ(+r.level, 8);
    EXPECT_EQ(stored_thumbnail(p), original_thumb);
    HANDLE f =
        CreateFile(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The access time is fetched too, but only creation and last write are compared.
    FILETIME c, a, w;
    ASSERT_TRUE(GetFileTime(f, &c, &a, &w));
    CloseHandle(f);
    EXPECT_EQ(CompareFileTime(&c, &kCreated), 0);
    EXPECT_EQ(CompareFileTime(&w, &kWritten), 0);

    // A stub is never archived over its own archive copy.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), archived("001.TIF").c_str(), 1, 0), 0);
    // Refused without the stub flag as well: a plain copy of the stub would replace the full
    // picture just as surely.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), archived("001.TIF").c_str(), 0, 0), 0);
    EXPECT_EQ(read_file(medium_ / "ARCH" / "001.TIF"), original);

    // The arguments run from source to target, as in archiving, so the archive path comes first
    // here. Success is 0, unlike the 1 of TIFFArchiveFile.
    ASSERT_EQ(TIFFRestoreArchiveFile(archived("001.TIF").c_str(), p.c_str()), 0);
    EXPECT_EQ(read_file(linux_path(p)), original);
    EXPECT_EQ(+stored_info(p).archived, 0u);
}

// The last argument of 1 asks for a colour stub, the kind a still needs; with 0 the stub fails, as
// StubThatCannotBeMade shows.
TEST_F(Archive, StillToColourStub) {
    const std::string p = still("IMAGE.TIF");
    const Bytes thumb = stored_thumbnail(p);
    // A still's thumbnail is 140 pixels wide at three bytes each, so a row takes 420 bytes and 100
    // rows take 42000.
    ASSERT_GE(thumb.size(), 420u * 100);
    ASSERT_EQ(TIFFArchiveFile(p.c_str(), archived("IMAGE.TIF").c_str(), 1, 1), 1);
    const Bytes stub = read_file(linux_path(p));
    // At offset 254 a colour stub holds the path of the local file, where the grey stub of a
    // radiograph holds the path of the archive copy.
    EXPECT_EQ(std::string(stub.begin() + 254, stub.begin() + 254 + p.size()), p) << "its own path";
    const RadioInfo r = stored_info(p);
    EXPECT_EQ(+r.archived, 1u);
    EXPECT_EQ(+r.kind, radio_info::kKindVideoStill);
    // As with the grey stub, the width is that of the thumbnail, 140, and not the 320 of the
    // still.
    EXPECT_EQ(+r.width, 140);
    EXPECT_EQ(stored_thumbnail(p), thumb);
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), archived("IMAGE.TIF").c_str(), 1, 1), 0)
        << "ARC: a stub too";
}

TEST_F(Archive, CopyWithoutStubAndReadOnlySource) {
    const std::string p = radiograph("002.TIF");
    const Bytes original = read_file(linux_path(p));
    // The attribute is set only after the file is stored and its times are set, because set_times
    // opens the file for writing and Windows refuses that on a read-only file.
    ASSERT_TRUE(SetFileAttributes(p.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), archived("002.TIF").c_str(), 0, 0), 1);
    EXPECT_TRUE(message_boxes().empty());
    EXPECT_EQ(read_file(linux_path(p)), original) << "no stub asked for";
    EXPECT_EQ(read_file(medium_ / "ARCH" / "002.TIF"), original);
    EXPECT_EQ(GetFileAttributes(p.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "made writable";
}

// What the archive medium does to a copy: the message names the file that
// failed, the radiograph stays whole and an older archive copy stays as it
// was.
TEST_F(Archive, ArchiveOntoATroubledMedium) {
    const std::string p = radiograph("003.TIF");
    const Bytes original = read_file(linux_path(p));
    // The older copy is unlike any stored radiograph in length and content, so even a partly
    // overwritten target would show up in the comparison.
    const Bytes older(5000, 0x77);
    // Each trouble is a lambda without captures, so it converts to a plain function pointer and
    // can sit in the table.
    const struct {
        const char* what;
        void (*trouble)();
        const char* target;
        const char* message; // nullptr: none
    } cases[] = {
        {"no medium", [] { zw::drives::set_ready('R', false); }, "R:\\ARCH\\003.TIF",
         "Access error on: [R:\\ARCH\\003.TIF]"},
        {"write-protected", [] { zw::drives::set_write_protected('R', true); }, "R:\\ARCH\\003.TIF",
         "Reading of: [R:\\ARCH\\003.TIF]\nis protected from writing"},
        {"full", [] { zw::drives::set_full('R', true); }, "R:\\ARCH\\003.TIF", nullptr},
        {"missing folder", [] {}, "R:\\NOWHERE\\003.TIF",
         "The path: [R:\\NOWHERE\\003.TIF]\nhas not been accessible: Abandon."},
    };
    for (const auto& c : cases) {
        // The older copy is put back for every case while the medium is still sound; once the
        // trouble is on, the call under test is the next thing to run.
        write_file(medium_ / "ARCH" / "003.TIF", older);
        clear_message_boxes();
        c.trouble();
        EXPECT_EQ(TIFFArchiveFile(p.c_str(), c.target, 1, 0), 0) << c.what;
        // All three faults are cleared whichever was set, so the next case starts from a working
        // drive.
        zw::drives::set_ready('R', true);
        zw::drives::set_write_protected('R', false);
        zw::drives::set_full('R', false);
        EXPECT_EQ(read_file(linux_path(p)), original) << c.what;
        EXPECT_EQ(read_file(medium_ / "ARCH" / "003.TIF"), older) << c.what;
        if (c.message) {
            ASSERT_EQ(message_boxes().size(), 1u) << c.what;
            EXPECT_EQ(message_boxes()[0].text, c.message) << c.what;
            EXPECT_EQ(message_boxes()[0].caption, "ZENLA - TIFF");
            // MB_OK is zero, so this demands a box with a single OK button and no icon.
            EXPECT_EQ(message_boxes()[0].flags & (MB_ICONMASK | MB_TYPEMASK),
                      static_cast<std::uint32_t>(MB_OK));
        } else {
            // A full medium fails with the result 0 alone; the user is shown nothing.
            EXPECT_TRUE(message_boxes().empty()) << c.what;
        }
        // A temporary or half-written file would appear here as a second name. With one name
        // expected, the unspecified order of the directory iterator does not matter.
        std::vector<std::string> on_medium;
        for (const auto& e : std::filesystem::directory_iterator(medium_ / "ARCH"))
            on_medium.push_back(e.path().filename());
        EXPECT_EQ(on_medium, std::vector<std::string>{"003.TIF"})
            << c.what << ": nothing left behind";
    }
}

TEST_F(Archive, RestoreFromATroubledMedium) {
    const std::string p = radiograph("004.TIF");
    // The stub must exist first: it is the local file that each failed restore has to leave alone.
    ASSERT_EQ(TIFFArchiveFile(p.c_str(), archived("004.TIF").c_str(), 1, 0), 1);
    const Bytes stub = read_file(linux_path(p));
    // For trouble on the medium the result is the Windows error code, while a full local disk
    // gives a plain 1 and no message. A write-protected medium stops the restore although R: is
    // only its source.
    const struct {
        const char* what;
        void (*trouble)();
        int result;
        const char* message;
    } cases[] = {
        {"no medium", [] { zw::drives::set_ready('R', false); }, ERROR_NOT_READY,
         "Access error on: [R:\\ARCH\\004.TIF]"},
        {"write-protected medium", [] { zw::drives::set_write_protected('R', true); },
         ERROR_WRITE_PROTECT, "Reading of: [R:\\ARCH\\004.TIF]\nis protected from writing"},
        {"local disk full", [] { zw::drives::set_full('C', true); }, 1, nullptr},
    };
    for (const auto& c : cases) {
        clear_message_boxes();
        c.trouble();
        EXPECT_EQ(TIFFRestoreArchiveFile(archived("004.TIF").c_str(), p.c_str()), c.result)
            << c.what;
        zw::drives::set_ready('R', true);
        zw::drives::set_write_protected('R', false);
        zw::drives::set_full('C', false);
        EXPECT_EQ(read_file(linux_path(p)), stub) << c.what << ": the stub stays whole";
        EXPECT_EQ(texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
    }
    clear_message_boxes();
    // The drive is ready again here, so only the missing name is left to fail: the result is the
    // file-not-found code, with a text of its own.
    EXPECT_EQ(TIFFRestoreArchiveFile(archived("missing.TIF").c_str(), p.c_str()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(texts(),
              std::vector<std::string>{"The file: [R:\\ARCH\\missing.TIF]\nhas not been found."});
}

TEST_F(Archive, StubThatCannotBeMade) {
    // The thumbnail directory points past the end of the file.
    const std::string p = radiograph("005.TIF");
    Bytes damaged = read_file(linux_path(p));
    // All four bytes are equal, so the offset reads 0xF0F0F0F0, over four thousand million, in
    // either byte order.
    damaged[250] = damaged[251] = damaged[252] = damaged[253] = 0xF0;
    write_file(linux_path(p), damaged);
    // The result -1 stands apart from 0 and 1: the archive copy was made, but the local file could
    // not be turned into a stub and stays whole.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), archived("005.TIF").c_str(), 1, 0), -1);
    EXPECT_EQ(read_file(linux_path(p)), damaged);
    EXPECT_EQ(read_file(medium_ / "ARCH" / "005.TIF"), damaged);
    // A still's RGB thumbnail makes no grey stub.
    const std::string s = still("006.TIF");
    const Bytes kept = read_file(linux_path(s));
    // The last argument of 0 asks for a grey stub. The local still must come through unchanged.
    EXPECT_EQ(TIFFArchiveFile(s.c_str(), archived("006.TIF").c_str(), 1, 0), -1);
    EXPECT_EQ(read_file(linux_path(s)), kept);
}

TEST_F(Archive, RefusedPathsAndTheErrorMode) {
    write_file(linux_path(local("OLD.GIF")), Bytes(10, 1));
    // An unusual mode is set as a marker: if an export changed the error mode and did not put it
    // back, the later GetErrorMode checks would see another value. The previous mode is kept for
    // the end.
    const UINT before = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(TIFFArchiveFile(local("OLD.GIF").c_str(), archived("OLD.GIF").c_str(), 0, 0), 0);
    EXPECT_EQ(TIFFRestoreArchiveFile(local("OLD.GIF").c_str(), archived("OLD.GIF").c_str()), 1);
    // No PCX or BMP file was created, yet the result is 1 and not ERROR_FILE_NOT_FOUND: the name
    // alone is enough for the refusal.
    EXPECT_EQ(TIFFRestoreArchiveFile(local("OLD.PCX").c_str(), archived("OLD.PCX").c_str()), 1);
    EXPECT_EQ(TIFFRestoreArchiveFile(local("OLD.BMP").c_str(), archived("OLD.BMP").c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(medium_ / "ARCH" / "OLD.GIF"));
    EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    const std::string p = radiograph("007.TIF");
    // The results are left unchecked on purpose of the mode test: the first call fails on a
    // missing folder, the second archives normally, and both must leave the marker in place.
    TIFFArchiveFile(p.c_str(), "R:\\NOWHERE\\007.TIF", 1, 0);
    TIFFArchiveFile(p.c_str(), archived("007.TIF").c_str(), 1, 0);
    EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX))
        << "restored on every return";
    // The error mode belongs to the whole process, so it would carry over into later tests.
    SetErrorMode(before);
}

// The message holds the whole path, however long, in the user's language.
TEST_F(Archive, MessagesHoldLongPathsInTheUsersLanguage) {
    const std::string p = radiograph("008.TIF");
    // The path has 3 + 200 + 1 + 40 + 8 = 252 characters, still below the 260 of MAX_PATH, but the
    // finished French message has 294, so a message buffer of MAX_PATH size would cut it.
    const std::string deep =
        "R:\\" + std::string(200, 'D') + "\\" + std::string(40, 'E') + "\\008.TIF";
    ASSERT_TRUE(zw::set_user_locale("FRA"));
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), deep.c_str(), 1, 0), 0);
    ASSERT_EQ(message_boxes().size(), 1u);
    // The accented letters are single bytes of the Windows Western code page. The literal is split
    // after \xE9 because the following d would otherwise be read as another hex digit.
    EXPECT_EQ(message_boxes()[0].text, "Le chemin: [" + deep +
                                           "]\nn'a pu \xEAtre acc\xE9"
                                           "d\xE9: Abandon.");
}

} // namespace
} // namespace radfiles::test
