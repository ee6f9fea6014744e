// Colour stills through the exports: stored from the camera's rows or from
// a bitmap, read back with their information and thumbnail.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "radfiles/radfiles.h"
#include "zw/drive_control.h"

namespace radfiles::test {
namespace {

// Both texts are exactly 15 bytes, the count copied into the record and compared later, so no
// terminator travels with them. The first is padded with spaces to reach that length; a shorter
// literal would make the copies read past its end.
const char kText1[] = "Caf\xE9 cr\xE8me     ";
const char kText2[] = "incisive \xE0 voir";

class StillExports : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = windows_folder("VIDEO_STILLS");
        clear_message_boxes();
    }
    std::string path(const char* name) const { return folder_ + name; }

    // Returns a block the caller must free. The fields are changed in a local copy, so nothing
    // reaches the block until write_record puts them back.
    HGLOBAL still_record(int width, int height) {
        HGLOBAL h = new_record();
        RadioInfo r = read_record(h);
        r.width = static_cast<std::uint16_t>(width);
        r.height = static_cast<std::uint16_t>(height);
        std::memcpy(r.text1, kText1, 15);
        std::memcpy(r.text2, kText2, 15);
        r.tooth[0] = '3';
        r.tooth[1] = '1';
        r.gamma = 90;
        r.display_flags = 0x10;
        write_record(h, r);
        return h;
    }
    // The camera's rows: top first, 3 x width bytes padded to 4.
    static Bytes camera_rows(int width, int height) {
        // Rounds the row up to a multiple of 4: width 37 gives 111 bytes, stored as 112; width 640
        // gives 1920, which stays. The bitmap cases are compared with these rows too, so
        // make_rgb_dib must draw the same rgb_value pattern.
        const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
        Bytes rows(stride * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(&rows[y * stride + 3 * x], rgb_value(x, y).data(), 3);
        return rows;
    }
    std::string folder_;
};

TEST_F(StillExports, StoredAndReadBack) {
    const struct {
        const char* name;
        int width, height;
        bool bitmap;
    } cases[] = {
        {"RAW.TIF", 640, 480, false},
        {"ODD.TIF", 37, 11, false},
        {"DIB.TIF", 768, 480, true},
        {"SMALL.tif", 5, 3, true},
    };
    for (const auto& c : cases) {
        HGLOBAL record = still_record(c.width, c.height);
        const Bytes rows = camera_rows(c.width, c.height);
        HGLOBAL dib = c.bitmap ? make_rgb_dib(c.width, c.height) : nullptr;
        // The export gets its own copy, which leaves rows as the untouched reference for the check
        // after the save and for the pixels read back.
        Bytes raw = rows;
        const int saved = c.bitmap ? TIFFSaveStvDibImage(path(c.name).c_str(), record, dib)
                                   : TIFFSaveStvImage(path(c.name).c_str(), record, raw.data());
        ASSERT_EQ(saved, 1) << c.name;
        // Read again from the caller's block after the save; the file itself has not been opened
        // yet.
        EXPECT_EQ(+read_record(record).compression, 5) << c.name;
        EXPECT_TRUE(raw == rows) << "the caller's rows are only read";

        WORD w = 0, h = 0;
        HGLOBAL px = TIFFGetStvImage(path(c.name).c_str(), &w, &h);
        ASSERT_TRUE(px) << c.name;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_TRUE(block_bytes(px) == rows) << c.name << ": RGB rows, padded, top first";

        // A fresh record, so the checks below can't be met by values left over from the one that
        // was saved.
        HGLOBAL info = new_record();
        ASSERT_NE(TIFFGetInfoRadios(path(c.name).c_str(), info), 0) << c.name;
        const RadioInfo r = read_record(info);
        // The unary plus turns the field into a plain int, which prints as a number when a check
        // fails, even if the field is a single byte.
        EXPECT_EQ(+r.kind, radio_info::kKindVideoStill) << c.name;
        EXPECT_EQ(+r.width, c.width);
        EXPECT_EQ(+r.height, c.height);
        EXPECT_EQ(std::string(r.text1, 15), std::string(kText1, 15))
            << "accents survive the OEM code page";
        EXPECT_EQ(std::string(r.text2, 15), std::string(kText2, 15));
        EXPECT_EQ(std::string(r.tooth, 2), "31");
        EXPECT_EQ(+r.gamma, 90);
        EXPECT_EQ(+r.display_flags, 0x10);

        // Reuses w and h, so the stored size must be checked before this call. The thumbnail is
        // 140 x 100 for every case here, including the 5 x 3 still that is smaller than it.
        HGLOBAL thumb = TIFFGetSmallRadio(path(c.name).c_str(), &w, &h);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(w, 140);
        EXPECT_EQ(h, 100);
        // A thumbnail row is 140 x 3 = 420 bytes, already a multiple of 4, so 100 rows need 42000
        // bytes. The block may be larger.
        EXPECT_GE(block_bytes(thumb).size(), 420u * 100) << "RGB rows";
        // dib is null in the cases saved from rows, hence the test before freeing.
        for (HGLOBAL g : {record, dib, px, info, thumb})
            if (g) GlobalFree(g);
    }
}

// A bitmap's pixels follow its actual colour table, however long.
TEST_F(StillExports, BitmapPixelsFollowItsColourTable) {
    HGLOBAL record = still_record(20, 6);
    // The last argument gives this bitmap colour table entries ahead of its pixels. A save that
    // took the pixels to start right behind the header would store table bytes as colours and
    // shift the whole picture, which the comparison below would show.
    HGLOBAL dib = make_rgb_dib(20, 6, 2);
    ASSERT_EQ(TIFFSaveStvDibImage(path("T.TIF").c_str(), record, dib), 1);
    WORD w, h;
    HGLOBAL px = TIFFGetStvImage(path("T.TIF").c_str(), &w, &h);
    ASSERT_TRUE(px);
    EXPECT_TRUE(block_bytes(px) == camera_rows(20, 6));
    for (HGLOBAL g : {record, dib, px}) GlobalFree(g);
}

// Each refusal has one cause: everything else passed with it is valid, such as full rows beside
// the record of width 0. The saves run while the table is being filled, so all five are over
// before the first result is checked.
TEST_F(StillExports, RefusedStills) {
    HGLOBAL dib = make_rgb_dib(30, 20);
    HGLOBAL grey = make_grey_dib(30, 20);
    HGLOBAL empty = still_record(0, 20);
    HGLOBAL larger = still_record(31, 20); // wider than the bitmap
    HGLOBAL fits = still_record(30, 20);
    Bytes truncated_dib = block_bytes(dib);
    // A row is 30 x 3 = 90 bytes, padded to 92. Losing 100 bytes therefore costs more than one
    // row, while the header still announces 20.
    truncated_dib.resize(truncated_dib.size() - 100);
    HGLOBAL cut = block_of(truncated_dib);
    Bytes rows = camera_rows(30, 20);
    const struct {
        const char* what;
        int result;
    } cases[] = {
        {"a width of 0", TIFFSaveStvImage(path("a.TIF").c_str(), empty, rows.data())},
        {"a bitmap of 8 bits", TIFFSaveStvDibImage(path("b.TIF").c_str(), fits, grey)},
        {"a bitmap smaller than the record says",
         TIFFSaveStvDibImage(path("c.TIF").c_str(), larger, dib)},
        {"a bitmap cut short of its rows", TIFFSaveStvDibImage(path("d.TIF").c_str(), fits, cut)},
        {"an unknown extension", TIFFSaveStvDibImage(path("e.BMP").c_str(), fits, dib)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.what;
    // A result of 0 is not enough: a refused save must not leave an empty or partial file under
    // the name either.
    for (const char* n : {"a.TIF", "b.TIF", "c.TIF", "d.TIF", "e.BMP"})
        EXPECT_FALSE(std::filesystem::exists(linux_path(path(n)))) << n;
    EXPECT_TRUE(message_boxes().empty()) << "still writers show no message";
    WORD w, h;
    EXPECT_FALSE(TIFFGetStvImage(path("missing.TIF").c_str(), &w, &h));
    for (HGLOBAL g : {dib, grey, empty, larger, fits, cut}) GlobalFree(g);
}

TEST_F(StillExports, FailedWriteKeepsTheStillStoredBefore) {
    HGLOBAL record = still_record(64, 48);
    Bytes rows = camera_rows(64, 48);
    ASSERT_EQ(TIFFSaveStvImage(path("K.TIF").c_str(), record, rows.data()), 1);
    const Bytes stored = read_file(linux_path(path("K.TIF")));
    zw::drives::set_full('C', true);
    // Same size as the first still but different pixels, so a file overwritten in spite of the
    // failure could not compare equal.
    Bytes other(rows.size(), 0x44);
    // The full drive is state shared beyond this test. Keep this an EXPECT: an ASSERT would return
    // before the drive is set back, and later tests would find it full.
    EXPECT_EQ(TIFFSaveStvImage(path("K.TIF").c_str(), record, other.data()), 0);
    zw::drives::set_full('C', false);
    EXPECT_EQ(read_file(linux_path(path("K.TIF"))), stored);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(linux_path(folder_)))
        left.push_back(e.path().filename());
    // Lists the whole folder to catch a temporary file left by the failed write. This counts on
    // the folder from SetUp holding nothing from other tests.
    EXPECT_EQ(left, std::vector<std::string>{"K.TIF"});
    GlobalFree(record);
}

} // namespace
} // namespace radfiles::test
