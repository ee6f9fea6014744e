// Reading stored images through the exports: main image, thumbnail,
// resampling and packed bitmaps, with their dispatch by extension.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "fakes/fake_jpeg_log.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "support/tiff_builder.h"
#include "tiff_to_dib.h"
#include "win/modules.h"

namespace radfiles::test {
namespace {

class ReadExports : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = windows_folder("XRAY_READ"); }
    std::string path(const char* name) const { return folder_ + name; }
    // Returns the full path. The record and bitmap can be freed at once because the later reads
    // work from the file.
    std::string store(const char* name, int width, int height) {
        HGLOBAL record = new_record();
        HGLOBAL dib = make_grey_dib(width, height);
        EXPECT_EQ(TIFFSaveMainRadio(path(name).c_str(), record, dib), 1);
        GlobalFree(record);
        GlobalFree(dib);
        return path(name);
    }
    std::string folder_;
};

TEST_F(ReadExports, MainImageOfAWideRadiographIsNeverTurned) {
    // Both sides are such that no padding is added: 300 is a multiple of 4.
    const std::string p = store("wide.tif", 300, 100);
    WORD w = 0, h = 0;
    HGLOBAL px = TIFFGetMainRadio(p.c_str(), &w, &h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 100);
    // The second byte is the pixel to the right of the first. A turned image would have another
    // pixel there.
    EXPECT_EQ(block_bytes(px)[1], grey_value(1, 0));
    GlobalFree(px);
    EXPECT_FALSE(TIFFGetMainRadio(path("missing.TIF").c_str(), &w, &h));
}

TEST_F(ReadExports, ThumbnailOfOldFormatsIsSizedEvenWhenReadingFails) {
    // Cleared first, so that 80 x 100 can only come from the call.
    WORD w = 0, h = 0;
    // The size is set by the extension, without the file, so a null result does not mean that the
    // size was left alone.
    EXPECT_FALSE(TIFFGetSmallRadio(path("old.gif").c_str(), &w, &h));
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 100);
    w = h = 0;
    EXPECT_FALSE(TIFFGetSmallRadio(path("old.PCX").c_str(), &w, &h));
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 100);
    w = h = 0;
    // An extension with no reader leaves the caller's size as it was.
    EXPECT_FALSE(TIFFGetSmallRadio(path("x.bmp").c_str(), &w, &h));
    EXPECT_EQ(w, 0);
}

TEST_F(ReadExports, RadioFormatResamplesTheMainImage) {
    const std::string p = store("fmt.TIF", 200, 100);
    HGLOBAL px = TIFFGetRadioFormat(p.c_str(), 50, 25);
    ASSERT_TRUE(px);
    Bytes b = block_bytes(px);
    // At least that many bytes, since the block may be larger than the pixels it holds.
    ASSERT_GE(b.size(), 50u * 25);
    EXPECT_EQ(b[0], grey_value(0, 0));
    // Each output pixel takes one source pixel, with the position cut to a whole number: the last
    // one, (49, 24), comes from (196, 96).
    EXPECT_EQ(b[24 * 50 + 49], grey_value(49 * 200 / 50, 24 * 100 / 25));
    GlobalFree(px);
    // A width of 0 is refused.
    EXPECT_FALSE(TIFFGetRadioFormat(p.c_str(), 0, 25));
    EXPECT_FALSE(TIFFGetRadioFormat(path("fmt.GIF").c_str(), 50, 25)) << "GIF is not answered here";
}

TEST_F(ReadExports, ReadToDibOfAStoredRadiograph) {
    // 61 is not a multiple of 4, so the stored rows are 64 wide.
    const std::string p = store("dib.TIF", 61, 40);
    HGLOBAL dib = TIFFReadToDIB(p.c_str());
    ASSERT_TRUE(dib);
    Bytes b = block_bytes(dib);
    const auto& hdr = *reinterpret_cast<const BITMAPINFOHEADER*>(b.data());
    EXPECT_EQ(hdr.biWidth, 64) << "stored with its padding";
    EXPECT_EQ(hdr.biHeight, 40);
    EXPECT_EQ(hdr.biBitCount, 8);
    // The offset covers what stands between the header and the pixels, such as the palette.
    const std::uint8_t* bits = b.data() + packed_dib::bits_offset(hdr);
    // Bitmaps keep the bottom row first, so row 0 of the image is row 39 of the bits.
    EXPECT_EQ(bits[39 * 64 + 5], grey_value(5, 0)) << "the top row is the last";
    EXPECT_EQ(bits[0], grey_value(0, 39));
    GlobalFree(dib);
    // Too short, empty, missing and wrongly named paths give null alike.
    for (const char* bad :
         {"C:\\x.TI", "ab", "", "C:\\XRAY_READ\\missing.TIF", "C:\\XRAY_READ\\dib.TIFF"})
        EXPECT_FALSE(TIFFReadToDIB(bad)) << bad;
}

// Foreign files read from disk through the export give the bitmap the
// reader makes of the same bytes in memory.
TEST_F(ReadExports, ForeignFilesFromDisk) {
    const std::string python = python_with_pil();
    if (python.empty() || !have_program("tiffcp")) GTEST_SKIP() << "Pillow or tiffcp missing";
    const auto base = linux_path(folder_) / "base.tif";
    // Three bytes by 301 pixels is 903, which a bitmap row pads to 904, so a slip in the padding
    // shows.
    ASSERT_EQ(run({python, pil_tool().string(), "make", base.string(), "RGB", "301", "207"}).status,
              0);
    int n = 0;
    // The variants cover LZW with a predictor, PackBits in big-endian order and plain data. With 7
    // rows to a strip, the last of the 207 rows fall in a short strip of 4.
    for (std::vector<std::string> v : {std::vector<std::string>{"-c", "lzw:2", "-r", "3"},
                                       std::vector<std::string>{"-B", "-c", "packbits", "-r", "7"},
                                       std::vector<std::string>{"-c", "none"}}) {
        const std::string name = "f" + std::to_string(n++) + ".TIF";
        std::vector<std::string> argv = {"tiffcp"};
        argv.insert(argv.end(), v.begin(), v.end());
        argv.push_back(base.string());
        argv.push_back((linux_path(folder_) / name).string());
        ASSERT_EQ(run(argv).status, 0);
        const Bytes file = read_file(linux_path(folder_) / name);
        MemorySource memory(file);
        Bytes expected;
        ASSERT_TRUE(ReadTiffToDib(memory, expected, nullptr));
        HGLOBAL dib = TIFFReadToDIB(path(name.c_str()).c_str());
        ASSERT_TRUE(dib) << name;
        // The whole block must match, header included.
        EXPECT_TRUE(block_bytes(dib) == expected) << name;
        GlobalFree(dib);
    }
}

TEST_F(ReadExports, JpegBitmapsComeFromTheJpegLibrary) {
    remove_outside_libraries();
    // Three different values, so that an exchange of arguments shows in the log.
    int a = 1, b = 2, c = 3;
    EXPECT_FALSE(TIFFGetGrayscaleDIB(path("x.TIF").c_str(), &a, &b, &c)) << "JPEG files only";
    EXPECT_FALSE(TIFFReadToDIB(path("x.jpg").c_str())) << "no JPEG library";
    place_fake_jpeg();
    HGLOBAL dib = TIFFReadToDIB(path("x.jpg").c_str());
    ASSERT_TRUE(dib);
    GlobalFree(dib);
    // Loading again returns the same module and adds a reference. That keeps the log valid until
    // the matching FreeLibrary below.
    HMODULE fake = LoadLibrary("ZWJPEG32.DLL"); // the copy already loaded
    ASSERT_TRUE(fake);
    auto log_of =
        reinterpret_cast<const FakeJpegCallLog* (*)()>(GetProcAddress(fake, "FakeJpegLog"));
    ASSERT_TRUE(log_of);
    const FakeJpegCallLog* log = log_of();
    // Reading a JPEG to a bitmap uses the library's ordinal 100, the grayscale one, with three
    // zeros as its arguments.
    EXPECT_EQ(log->ordinal, 100);
    EXPECT_EQ(log->path, path("x.jpg"));
    EXPECT_EQ(log->values[0], 0);
    EXPECT_EQ(log->values[1], 0);
    EXPECT_EQ(log->values[2], 0);
    // The log is read through the same pointer after each call, so it shows the latest one.
    dib = TIFFGetGrayscaleDIB(path("y.JPG").c_str(), &a, &b, &c);
    ASSERT_TRUE(dib);
    GlobalFree(dib);
    EXPECT_EQ(log->values[0], 1) << "the caller's values, unchanged";
    EXPECT_EQ(log->values[2], 3);
    WORD w = 0, h = 0;
    dib = TIFFGetMainRadio(path("z.JPG").c_str(), &w, &h);
    ASSERT_TRUE(dib);
    GlobalFree(dib);
    // The main image goes out under its own export number, 6, and the width the library sets comes
    // back to the caller.
    EXPECT_EQ(log->ordinal, 6);
    EXPECT_EQ(w, 6);
    FreeLibrary(fake);
    remove_outside_libraries();
}

} // namespace
} // namespace radfiles::test
