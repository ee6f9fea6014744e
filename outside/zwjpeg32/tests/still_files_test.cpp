// Colour stills stored as JPEG files through the radiograph file library.
#include <gtest/gtest.h>

#include <cstring>

#include "library_support.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"

namespace zwjpeg::test {
namespace {

class JpegStills : public ::testing::Test {
  protected:
    // The library is placed anew for every test and removed in TearDown, as the stills go through
    // the JPEG library too.
    void SetUp() override {
        place_jpeg_library();
        folder_ = windows_folder("VIDEO\\00007");
    }
    void TearDown() override { remove_outside_libraries(); }
    std::string path(const char* name) const { return folder_ + name; }
    // Makes a record that carries the picture's size, which the saving calls take from it. The
    // text fills its 15-byte field exactly, without a terminator. The caller frees the record.
    HGLOBAL record(int width, int height) {
        HGLOBAL h = new_record();
        RadioInfo r = read_record(h);
        r.width = static_cast<std::uint16_t>(width);
        r.height = static_cast<std::uint16_t>(height);
        std::memcpy(r.text1, "cam\xE9ra         ", 15);
        write_record(h, r);
        return h;
    }
    // A smooth picture, as a camera's: red grows to the right, green
    // downward, blue stays. A turned or mirrored image, or swapped
    // channels, would show at once.
    static std::array<std::uint8_t, 3> smooth(int x, int y) {
        // Column and row are stored as bytes, so the pattern is only smooth up to 256 pixels each
        // way; 160 x 120 stays within that.
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128};
    }
    // Returns the largest error of any channel. It expects rows from the top down in red, green,
    // blue order, each padded to a multiple of 4 bytes.
    static int worst_difference(const Bytes& rows, int width, int height) {
        const int stride = (width * 3 + 3) & ~3;
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    worst =
                        std::max(worst, std::abs(rows[y * stride + 3 * x + c] - smooth(x, y)[c]));
        return worst;
    }
    std::string folder_;
};

TEST_F(JpegStills, FromCameraRowsAndFromBitmaps) {
    // Both ways of saving must give the same picture, so the same checks run first for raw rows
    // and then for a bitmap.
    for (bool bitmap : {false, true}) {
        const int w = 160, h = 120;
        HGLOBAL rec = record(w, h);
        const int stride = (w * 3 + 3) & ~3;
        Bytes rows(std::size_t(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(&rows[y * stride + 3 * x], smooth(x, y).data(), 3);
        // The same picture as a bitmap: bottom-up rows of blue, green, red.
        BITMAPINFOHEADER hdr = packed_dib::make_header(w, h, 24);
        // A 24-bit bitmap has no palette here, so the pixels follow the header directly.
        Bytes packed(sizeof hdr + rows.size());
        std::memcpy(packed.data(), &hdr, sizeof hdr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The top row goes last: for a height of 120, row 0 is written as row 119.
                std::uint8_t* p = packed.data() + sizeof hdr + (h - 1 - y) * stride + 3 * x;
                p[0] = smooth(x, y)[2];
                p[1] = smooth(x, y)[1];
                p[2] = smooth(x, y)[0];
            }
        // The bitmap is made in both passes, even when the raw rows are saved, so one list of
        // blocks can be freed at the end.
        HGLOBAL dib = block_of(packed);
        const std::string p = path(bitmap ? "DIB.JPG" : "RAW.JPG");
        // The raw call receives only a pointer to the rows; their width and height come from the
        // record, which must match them.
        ASSERT_EQ(bitmap ? TIFFSaveStvDibImage(p.c_str(), rec, dib)
                         : TIFFSaveStvImage(p.c_str(), rec, rows.data()),
                  1);
        WORD gw = 0, gh = 0;
        HGLOBAL px = TIFFGetStvImage(p.c_str(), &gw, &gh);
        ASSERT_TRUE(px);
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
        // The smooth picture compresses well, so a margin of 6 is enough. Swapped channels or a
        // turned image would go far beyond it.
        EXPECT_LE(worst_difference(block_bytes(px), w, h), 6);
        HGLOBAL info = new_record();
        ASSERT_NE(TIFFGetInfoRadios(p.c_str(), info), 0);
        EXPECT_EQ(+read_record(info).kind, radio_info::kKindVideoStill);
        EXPECT_EQ(std::string(read_record(info).text1, 15), "cam\xE9ra         ");
        HGLOBAL thumb = TIFFGetSmallRadio(p.c_str(), &gw, &gh);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(gw, 140);
        EXPECT_EQ(gh, 100);
        // A 4:3 bitmap keeps its proportions: three black columns each side.
        const Bytes t = block_bytes(thumb);
        // Fitting 4:3 into 140 x 100 gives a width of about 133, which leaves 3 columns on each
        // side. Rows are 140 * 3 = 420 bytes. Red in column 0 is near 0 in any case, so the green
        // byte of column 2 decides: about 60 at mid-height in the picture, 0 in a black border.
        // Raw rows must show no border there.
        EXPECT_EQ(t[50 * 420 + 0] == 0 && t[50 * 420 + 3 * 2 + 1] == 0, bitmap);
        Decoded d;
        // This check by another decoder is an extra and is passed over when the decoder gives no
        // result.
        if (pil_decode(linux_path(p), d)) {
            EXPECT_EQ(d.mode, "RGB");
            EXPECT_EQ(+d.width, 160u);
        }
        for (HGLOBAL g : {rec, dib, px, info, thumb}) GlobalFree(g);
    }
}

TEST_F(JpegStills, RefusedStills) {
    HGLOBAL rec = record(40, 30);
    HGLOBAL grey = make_grey_dib(40, 30);
    // 30 x 29 is too small in both directions for the 40 x 30 record.
    HGLOBAL small = make_rgb_dib(30, 29);
    EXPECT_EQ(TIFFSaveStvDibImage(path("a.JPG").c_str(), rec, grey), 0) << "8 bits";
    EXPECT_EQ(TIFFSaveStvDibImage(path("b.JPG").c_str(), rec, small), 0)
        << "smaller than the record";
    // A record without a width describes no picture, so the call must fail whatever the rows hold.
    HGLOBAL empty = record(0, 30);
    Bytes rows(100);
    EXPECT_EQ(TIFFSaveStvImage(path("c.JPG").c_str(), empty, rows.data()), 0);
    // A refusal must also leave no file behind, not even an empty one.
    for (const char* n : {"a.JPG", "b.JPG", "c.JPG"})
        EXPECT_FALSE(std::filesystem::exists(linux_path(path(n))));
    for (HGLOBAL g : {rec, grey, small, empty}) GlobalFree(g);
}

} // namespace
} // namespace zwjpeg::test
