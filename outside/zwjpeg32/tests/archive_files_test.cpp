// Archive copies and stubs of JPEG radiographs and stills through the
// radiograph file library.
#include <gtest/gtest.h>

#include <cstring>

#include "library_support.h"
#include "radfiles/radfiles.h"
#include "win/files.h"
#include "win/time.h"
#include "zw/drive_control.h"

namespace zwjpeg::test {
namespace {

// Maps R: to a scratch folder as a removable drive, so a copy archived to "R:\\001.JPG" can be
// read back as medium_ / "001.JPG".
class JpegArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        place_jpeg_library();
        folder_ = windows_folder("PANO\\00009");
        medium_ = scratch_folder("jpeg-archive");
        zw::drives::DriveSettings r;
        r.folder = medium_;
        r.type = DRIVE_REMOVABLE;
        zw::drives::set('R', r);
    }
    void TearDown() override {
        zw::drives::remove('R');
        remove_outside_libraries();
    }
    std::string local(const char* name) const { return folder_ + name; }
    std::string folder_;
    std::filesystem::path medium_;
};

TEST_F(JpegArchive, PanoramicToStubAndBack) {
    HGLOBAL record = new_record();
    RadioInfo r = read_record(record);
    r.tooth[0] = '1';
    r.tooth[1] = '1';
    r.gamma = 120;
    write_record(record, r);
    HGLOBAL dib = make_grey_dib(600, 300);
    const std::string p = local("001.JPG");
    ASSERT_EQ(TIFFSaveMainRadio(p.c_str(), record, dib), 1);
    // A date in the past lets the later check tell a kept write time from one set by the archiving
    // itself.
    const FILETIME written = filetime(2009, 4, 5, 6, 7, 8);
    set_times(p, filetime(2009, 1, 1, 0, 0, 0), written, written);
    // Taken before archiving, because the stub then replaces the file at p; these bytes are the
    // measure for both the copy on R: and the restored file.
    const Bytes original = read_file(linux_path(p));
    const Bytes thumb = stored_thumbnail(p);

    ASSERT_EQ(TIFFArchiveFile(p.c_str(), "R:\\001.JPG", 1, 0), 1);
    EXPECT_EQ(read_file(medium_ / "001.JPG"), original);
    const RadioInfo stub = stored_info(p);
    EXPECT_EQ(+stub.archived, 1u);
    EXPECT_EQ(+stub.width, 100) << "the stub is the 100 x 80 thumbnail";
    EXPECT_EQ(std::string(stub.tooth, 2), "11");
    EXPECT_EQ(stored_thumbnail(p), thumb);
    const FILETIME kept = write_time(p);
    EXPECT_EQ(CompareFileTime(&kept, &written), 0) << "the stub keeps the date";
    // The size is checked only when the outside decoder could run, so a machine without it still
    // passes.
    Decoded d;
    if (pil_decode(linux_path(p), d)) EXPECT_EQ(d.width, 100u) << "other readers see the thumbnail";

    // Archiving the stub again would put a 100 x 80 picture over the full image on R:, so the call
    // must return 0 and leave the copy there as it was.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), "R:\\001.JPG", 0, 0), 0) << "a stub is never archived";
    EXPECT_EQ(read_file(medium_ / "001.JPG"), original);
    // A full C: makes the restore fail after the stub already exists. The result is 1 for this
    // failure and 0 for success below, the reverse of the save and archive calls, where 1 is
    // success.
    zw::drives::set_full('C', true);
    EXPECT_EQ(TIFFRestoreArchiveFile("R:\\001.JPG", p.c_str()), 1);
    zw::drives::set_full('C', false);
    EXPECT_EQ(+stored_info(p).archived, 1u) << "a failed restore leaves the stub whole";
    EXPECT_EQ(TIFFRestoreArchiveFile("R:\\001.JPG", p.c_str()), 0);
    EXPECT_EQ(read_file(linux_path(p)), original);
    // A missing source has its own result, the Windows error code 2, apart from the 1 of a full
    // disk.
    EXPECT_EQ(TIFFRestoreArchiveFile("R:\\missing.JPG", p.c_str()), ERROR_FILE_NOT_FOUND);
    GlobalFree(record);
    GlobalFree(dib);
}

TEST_F(JpegArchive, StillToColourStub) {
    HGLOBAL record = new_record();
    RadioInfo r = read_record(record);
    r.width = 200;
    r.height = 150;
    write_record(record, r);
    HGLOBAL dib = make_rgb_dib(200, 150);
    const std::string p = local("IMG.JPG");
    ASSERT_EQ(TIFFSaveStvDibImage(p.c_str(), record, dib), 1);
    const Bytes thumb = stored_thumbnail(p);
    // The last argument asks for a colour stub. Refusing with -1 must leave the still as it was,
    // since the next call archives the same file with that argument set to 1.
    EXPECT_EQ(TIFFArchiveFile(p.c_str(), "R:\\IMG.JPG", 1, 0), -1)
        << "no grey stub of a colour still";
    ASSERT_EQ(TIFFArchiveFile(p.c_str(), "R:\\IMG.JPG", 1, 1), 1);
    const RadioInfo stub = stored_info(p);
    EXPECT_EQ(+stub.archived, 1u);
    EXPECT_EQ(+stub.kind, radio_info::kKindVideoStill);
    // The stub keeps the thumbnail bytes themselves, not a new sampling.
    EXPECT_EQ(stored_thumbnail(p), thumb);
    GlobalFree(record);
    GlobalFree(dib);
}

} // namespace
} // namespace zwjpeg::test
