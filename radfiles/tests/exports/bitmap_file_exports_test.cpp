// TIFFWriteDIB, and the older GIF and PCX radiographs through the exports.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "zw/drive_control.h"

namespace radfiles::test {
namespace {

// Checks writing packed bitmaps to TIFF and reading old GIF and PCX radiographs, all through the
// exports. Each test works in a C: folder that SetUp empties, so a file found there was made or
// placed by that test. Bitmaps come from the shared builders or the two local ones below, and
// stored pixels are checked against the formulas that drew them. For the old formats, checked-in
// fixtures are first copied onto C: and then read as record, pixels, packed bitmap and thumbnail.
class BitmapFiles : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = windows_folder("BITMAPS"); }
    std::string path(const std::string& name) const { return folder_ + name; }
    // A checked-in fixture copied onto drive C:.
    std::string placed(const char* name) {
        // The fixture has to lie on a mapped drive, as the exports take Windows paths. The
        // returned path is ready to pass on.
        write_file(linux_path(path(name)), read_file(fixture(name)));
        return path(name);
    }
    std::string folder_;
};

// Builds a one-bit bitmap with a two-entry table: the header takes 40 bytes, the table 8, so
// pixels begin at 48. Entry 0 stays black from the zero fill. Each stored row has one white pixel,
// one column further right than the row before and back at the left after eight rows; row 8 gives
// 0x80 again.
HGLOBAL bilevel_dib(int width, int height) {
    BITMAPINFOHEADER h = packed_dib::make_header(width, height, 1);
    Bytes dib(packed_dib::total_size(h), 0);
    std::memcpy(dib.data(), &h, sizeof h);
    dib[44] = dib[45] = dib[46] = 0xFF; // entry 1 white
    const std::size_t stride = packed_dib::row_stride(width, 1);
    for (int y = 0; y < height; ++y)
        dib[48 + y * stride] = static_cast<std::uint8_t>(0x80 >> (y % 8));
    return block_of(dib);
}

// Returns a new block and leaves `grey` with the caller.
HGLOBAL with_colours_used(HGLOBAL grey, std::uint32_t used) {
    // The same pixels behind a colour table of `used` entries.
    Bytes b = block_bytes(grey);
    BITMAPINFOHEADER h;
    std::memcpy(&h, b.data(), sizeof h);
    // The new table is all zeros, so with 16 entries every colour is black and most pixel values
    // lie beyond the table. A reader that mapped pixels through the table would lose the picture.
    Bytes out(40 + 4 * used);
    h.biClrUsed = used;
    std::memcpy(out.data(), &h, sizeof h);
    // The pixels of the source start at 40 + 256 * 4 = 1064, after its full grey table; with 16
    // entries they move to 104.
    out.insert(out.end(), b.begin() + 1064, b.end());
    return block_of(out);
}

TEST_F(BitmapFiles, WriteDibByBitCount) {
    HGLOBAL one = bilevel_dib(37, 9);
    HGLOBAL grey = make_grey_dib(61, 40, 3937);
    HGLOBAL grey16 = with_colours_used(grey, 16);
    HGLOBAL rgb = make_rgb_dib(33, 7, 3);
    Bytes four = block_bytes(make_grey_dib(8, 8));
    // Only the bit count is changed. The block is still larger than a 4-bit bitmap of 8 by 8
    // needs, so a refusal comes from the depth and not from the length.
    reinterpret_cast<BITMAPINFOHEADER*>(four.data())->biBitCount = 4;
    HGLOBAL nibbles = block_of(four);
    Bytes cut = block_bytes(grey);
    // A row of 61 pixels is padded to 64 bytes, so losing 61 bytes leaves just 3 of the last
    // stored row, and the header promises more than the block holds.
    cut.resize(cut.size() - 61);
    HGLOBAL short_block = block_of(cut);
    const struct {
        const char* name;
        HGLOBAL dib;
        int result;
    } cases[] = {
        {"bilevel.TIF", one, 1},     {"bilevel.gif", one, 1}, // any name for a bilevel bitmap
        {"grey.TIF", grey, 1},       {"grey16.TIF", grey16, 1}, {"grey.GIF", grey, 0},
        {"grey.pcx", grey, 0},       {"colour.TIF", rgb, 1},    {"four.TIF", nibbles, 0},
        {"cut.TIF", short_block, 0}, {"null.TIF", nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TIFFWriteDIB(path(c.name).c_str(), c.dib), c.result) << c.name;
        // A refused bitmap must not leave an empty or partial file under its name.
        EXPECT_EQ(std::filesystem::exists(linux_path(path(c.name))), c.result == 1) << c.name;
    }

    // The radiograph of the 8-bit bitmaps, whatever the length of their
    // colour table, holds the bitmap's pixels and the default information.
    for (const char* name : {"grey.TIF", "grey16.TIF"}) {
        WORD w = 0, h = 0;
        HGLOBAL px = TIFFGetMainRadio(path(name).c_str(), &w, &h);
        ASSERT_TRUE(px) << name;
        // The width handed back is the padded row length, 61 rounded up to 64, while the record
        // further down keeps the true 61.
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 40);
        const Bytes b = block_bytes(px);
        bool same = true;
        // Rows come back from the top down, though the bitmap was stored bottom-up, so y indexes
        // the block directly. One flag gathers all 2440 comparisons into a single failure.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 61; ++x) same = same && b[y * 64 + x] == grey_value(x, y);
        EXPECT_TRUE(same) << name;
        GlobalFree(px);
        HGLOBAL info = new_record();
        ASSERT_NE(TIFFGetInfoRadios(path(name).c_str(), info), 0);
        const RadioInfo r = read_record(info);
        EXPECT_EQ(+r.width, 61);
        EXPECT_EQ(+r.gamma, 100);
        EXPECT_EQ(std::string(r.text1, 15), std::string(15, ' '));
        GlobalFree(info);
    }
    // The colour bitmap is a still.
    WORD w = 0, h = 0;
    HGLOBAL still = TIFFGetStvImage(path("colour.TIF").c_str(), &w, &h);
    ASSERT_TRUE(still);
    EXPECT_EQ(w, 33);
    const Bytes s = block_bytes(still);
    // The first byte is red, not the blue of a packed bitmap: at (0, 0) red is 0 and blue is 1, so
    // a swapped order fails.
    EXPECT_EQ(s[0], rgb_value(0, 0)[0]);
    // Rows of 33 pixels take 99 bytes, padded to 100. Index 698 is thus the blue of the last pixel
    // in the last row, 1 + (192 & 0x7F) = 65.
    EXPECT_EQ(s[100 * 6 + 3 * 32 + 2], rgb_value(32, 6)[2]);
    // The exports leave the bitmaps with the caller: `grey` is written under three names and
    // released only here.
    for (HGLOBAL g : {one, grey, grey16, rgb, nibbles, short_block, still}) GlobalFree(g);
}

TEST_F(BitmapFiles, FailedWriteKeepsTheOldFile) {
    HGLOBAL grey = make_grey_dib(61, 40);
    ASSERT_EQ(TIFFWriteDIB(path("keep.TIF").c_str(), grey), 1);
    const Bytes stored = read_file(linux_path(path("keep.TIF")));
    // Another size than the stored one, so any replacement of the file would change its bytes.
    HGLOBAL other = make_grey_dib(100, 100);
    zw::drives::set_full('C', true);
    EXPECT_EQ(TIFFWriteDIB(path("keep.TIF").c_str(), other), 0);
    // Cleared before the file is read back. This fixture has no TearDown to do it, and only
    // non-fatal checks stand in between, so the line is reached even when the write check fails.
    zw::drives::set_full('C', false);
    EXPECT_EQ(read_file(linux_path(path("keep.TIF"))), stored);
    GlobalFree(grey);
    GlobalFree(other);
}

TEST_F(BitmapFiles, OldRadiographsInformation) {
    // The sizes are those of the file itself: w150.pcx is 160 by 20 here, although its pixels come
    // back turned, as 20 by 160. The tooth may hold NUL bytes, so it is compared by length and not
    // as a C string.
    const struct {
        const char* name;
        int result;
        std::uint16_t width, height;
        std::uint8_t kind;
        const char* tooth;
    } cases[] = {
        {"w150.pcx", 1, 160, 20, 2, "27"},    {"grey.pcx", 1, 30, 7, 1, "\0\0"},
        {"grey87.gif", 1, 24, 10, 1, "36"},   {"grey89i.gif", 1, 16, 11, 1, "  "},
        {"placed.gif", 0, 0, 0, 0, nullptr},  // 2 bits per pixel
        {"outside.gif", 0, 0, 0, 0, nullptr}, // 1 bit per pixel
    };
    for (const auto& c : cases) {
        HGLOBAL record = new_record();
        RadioInfo before = read_record(record);
        // Values that differ from the defaults are put in first. A successful read must replace
        // them, and a refused file must leave them as they are.
        before.gamma = 55;
        before.brightness = 9;
        std::memcpy(before.text1, "something here.", 15);
        write_record(record, before);
        ASSERT_EQ(TIFFGetInfoRadios(placed(c.name).c_str(), record), c.result) << c.name;
        const RadioInfo r = read_record(record);
        if (c.result) {
            EXPECT_EQ(+r.width, c.width) << c.name;
            EXPECT_EQ(+r.height, c.height) << c.name;
            EXPECT_EQ(+r.kind, c.kind) << c.name;
            EXPECT_EQ(std::string(r.tooth, 2), std::string(c.tooth, 2)) << c.name;
            EXPECT_EQ(std::string(r.text1, 15), std::string(15, ' ')) << c.name;
            EXPECT_EQ(+r.gamma, 100) << c.name;
            EXPECT_EQ(+r.brightness, 0) << c.name;
            EXPECT_EQ(+r.compression, 1) << c.name;
        } else {
            EXPECT_EQ(+r.gamma, 55) << c.name << ": untouched";
        }
        GlobalFree(record);
    }
    HGLOBAL record = new_record();
    EXPECT_EQ(TIFFGetInfoRadios(path("missing.GIF").c_str(), record), 0);
    GlobalFree(record);
}

TEST_F(BitmapFiles, OldRadiographsPixels) {
    // A GIF wider than high comes back turned a quarter turn clockwise.
    WORD w = 0, h = 0;
    HGLOBAL px = TIFFGetMainRadio(placed("grey87.gif").c_str(), &w, &h);
    ASSERT_TRUE(px);
    // The source is 24 wide and 10 high. After the turn the width is reported as 10, while rows in
    // the block are padded to 12 bytes.
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 24);
    const Bytes b = block_bytes(px);
    // Row c of the result is source column c, read from the bottom up.
    EXPECT_EQ(b[0 * 12 + 0], (10 * 0 + 7 * 9) % 256);
    // Source pixels follow 10x + 7y. Row 5 ends with the top pixel of column 5, value 50; the
    // first byte of the block is the bottom pixel of column 0, value 63.
    EXPECT_EQ(b[5 * 12 + 9], (10 * 5 + 7 * 0) % 256);
    GlobalFree(px);
    px = TIFFGetMainRadio(placed("w150.pcx").c_str(), &w, &h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 160);
    GlobalFree(px);

    for (const char* name : {"grey89i.gif", "grey.pcx"}) {
        HGLOBAL dib = TIFFReadToDIB(placed(name).c_str());
        ASSERT_TRUE(dib) << name;
        const Bytes d = block_bytes(dib);
        // The header is a view into `d`, which therefore has to outlive the checks below.
        const auto& hdr = *reinterpret_cast<const BITMAPINFOHEADER*>(d.data());
        EXPECT_EQ(hdr.biBitCount, 8) << name;
        EXPECT_TRUE(packed_dib::is_valid(hdr, d.size())) << name;
        GlobalFree(dib);
        // The fixture already lies in the folder from the read above, so only its path is needed.
        // The thumbnail is 80 by 100 whatever the size of the source.
        HGLOBAL thumb = TIFFGetSmallRadio(path(name).c_str(), &w, &h);
        ASSERT_TRUE(thumb) << name;
        EXPECT_EQ(w, 80);
        EXPECT_EQ(h, 100);
        GlobalFree(thumb);
    }
    EXPECT_FALSE(TIFFReadToDIB(placed("outside.gif").c_str()));
}

} // namespace
} // namespace radfiles::test
