// Grey radiographs stored as JPEG files through the radiograph file
// library: the same information as a TIFF file, the image, the thumbnail,
// the update, bitmaps, and JPEG-compressed TIFF files read through the
// library's open-file reader.
#include <gtest/gtest.h>

#include <cstring>

#include "library_support.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"
#include "support/tiff_builder.h"
#include "win/files.h"

namespace zwjpeg::test {
namespace {

// Both texts are copied and compared as fixed fields of 15 bytes, and each array holds at least
// that many, counting its terminator. The bytes above 0x7F check that accented Windows-1252
// letters survive the trip through the file.
const char kText1[] = "Panoramique \xE9t\xE9";
const char kText2[] = "contr\xF4le      ";

// The block starts with its own size as a 32-bit number, and the fill covers the rest. Since byte
// 17 is set without a check, `size` must be at least 18. Its value 0x81 has the top bit set on
// purpose: the round-trip test expects that bit to be cleared.
Bytes drawing_object(std::uint32_t size, std::uint8_t fill) {
    Bytes o(size, fill);
    std::memcpy(o.data(), &size, 4);
    o[17] = 0x81;
    return o;
}

class JpegRadiographs : public ::testing::Test {
  protected:
    // The JPEG library is put in place before each test and taken away again in TearDown, so no
    // test depends on what another one left.
    void SetUp() override {
        place_jpeg_library();
        folder_ = windows_folder("PANO\\00007");
    }
    void TearDown() override { remove_outside_libraries(); }
    std::string path(const char* name) const { return folder_ + name; }

    // Fills the fields with distinct values that are not defaults, so a field that is dropped or
    // swapped on the way to the file shows up in a comparison. The caller frees the record.
    HGLOBAL full_record() {
        HGLOBAL h = new_record();
        RadioInfo r = read_record(h);
        r.tooth[0] = '3';
        r.tooth[1] = '8';
        std::memcpy(r.text1, kText1, 15);
        std::memcpy(r.text2, kText2, 15);
        r.gamma = 160;
        r.contrast = -4;
        r.brightness = 22;
        r.display_flags = 0x20;
        r.orientation = 9;
        r.level = 140;
        const Bytes o = drawing_object(30, 0x42);
        // The annotation list is a count followed by one 32-bit handle for each object. With one
        // object it takes 4 + 4 = 8 bytes, and the object is a memory block of its own.
        Bytes list(8);
        const std::int32_t count = 1;
        std::memcpy(list.data(), &count, 4);
        const auto object = static_cast<std::uint32_t>(block_of(o));
        std::memcpy(list.data() + 4, &object, 4);
        r.annotations = static_cast<std::uint32_t>(block_of(list));
        write_record(h, r);
        return h;
    }
    std::string folder_;
};

TEST_F(JpegRadiographs, SameInformationAsTheTiffFile) {
    HGLOBAL record = full_record();
    // The width 638 is deliberately not a multiple of 4: rows are padded to (638 + 3) & ~3 = 640,
    // and 640 is the width that the record and the readers then report.
    HGLOBAL dib = make_grey_dib(638, 481, 11811);
    ASSERT_EQ(TIFFSaveMainRadio(path("001.TIF").c_str(), record, dib), 1);
    ASSERT_EQ(TIFFSaveMainRadio(path("001.JPG").c_str(), record, dib), 1);
    EXPECT_EQ(+read_record(record).width, 640) << "the padded width, as for TIFF files";
    // Both files are read back and compared with each other, so the TIFF file serves as the
    // reference for the numeric fields.
    const RadioInfo t = stored_info(path("001.TIF"));
    const RadioInfo j = stored_info(path("001.JPG"));
    EXPECT_EQ(+j.kind, +t.kind);
    EXPECT_EQ(+j.width, +t.width);
    EXPECT_EQ(+j.height, +t.height);
    EXPECT_EQ(std::string(j.tooth, 2), "38");
    EXPECT_EQ(std::string(j.text1, 15), std::string(kText1, 15));
    EXPECT_EQ(std::string(j.text2, 15), std::string(kText2, 15));
    EXPECT_EQ(+j.gamma, +t.gamma);
    EXPECT_EQ(+j.contrast, +t.contrast);
    EXPECT_EQ(+j.brightness, +t.brightness);
    EXPECT_EQ(+j.display_flags, +t.display_flags);
    EXPECT_EQ(+j.orientation, +t.orientation);
    EXPECT_EQ(+j.level, +t.level);
    EXPECT_EQ(+j.annotation_count, 1);
    // The handle read from the file leads to a new list block, and the handle inside that list
    // leads to the object, so both levels are followed.
    const Bytes list = block_bytes(HGLOBAL(j.annotations));
    ASSERT_EQ(list.size(), 8u);
    std::uint32_t object;
    std::memcpy(&object, list.data() + 4, 4);
    Bytes expected = drawing_object(30, 0x42);
    // The stored object comes back with the top bit of byte 17 cleared: 0x81 becomes 0x01. The
    // other bytes must be unchanged.
    expected[17] = 0x01;
    EXPECT_EQ(block_bytes(HGLOBAL(object)), expected);

    // The image is close to the bitmap's, and the thumbnail is the TIFF's.
    WORD w = 0, h = 0;
    HGLOBAL px = TIFFGetMainRadio(path("001.JPG").c_str(), &w, &h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 481);
    const Bytes b = block_bytes(px);
    int worst = 0;
    // Only the 638 columns of the source picture are compared. Rows are still 640 bytes apart, and
    // the last two bytes of each are padding without a defined grey value here.
    for (int y = 0; y < 481; ++y)
        for (int x = 0; x < 638; ++x)
            worst = std::max(worst, std::abs(b[y * 640 + x] - grey_value(x, y)));
    EXPECT_LE(worst, 40) << "JPEG at quality 95 on a busy pattern";
    HGLOBAL tt = TIFFGetSmallRadio(path("001.TIF").c_str(), &w, &h);
    // This call overwrites `w` and `h`, so the size checks below apply to the JPEG file's
    // thumbnail.
    HGLOBAL jt = TIFFGetSmallRadio(path("001.JPG").c_str(), &w, &h);
    ASSERT_TRUE(tt && jt);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    const Bytes jpeg_thumb = block_bytes(jt), tiff_thumb = block_bytes(tt);
    // A thumbnail has 100 x 80 = 8000 pixels. The block may be larger than that, so only the first
    // 8000 bytes are compared, and those must match exactly.
    ASSERT_GE(tiff_thumb.size(), 8000u);
    EXPECT_TRUE(std::equal(jpeg_thumb.begin(), jpeg_thumb.begin() + 8000, tiff_thumb.begin()));
    HGLOBAL small = TIFFGetRadioFormat(path("001.JPG").c_str(), 64, 48);
    ASSERT_TRUE(small);
    EXPECT_EQ(block_bytes(small).size(), 64u * 48);

    HGLOBAL bitmap = TIFFReadToDIB(path("001.JPG").c_str());
    ASSERT_TRUE(bitmap);
    const Bytes d = block_bytes(bitmap);
    const auto& hdr = *reinterpret_cast<const BITMAPINFOHEADER*>(d.data());
    EXPECT_EQ(hdr.biBitCount, 8);
    EXPECT_EQ(hdr.biWidth, 640);
    // 11811 pixels per metre is 300 dots per inch, the density given to make_grey_dib above; it
    // must survive in the JPEG file.
    EXPECT_EQ(hdr.biXPelsPerMeter, 11811);
    // Starting at -1 shows that the call really fills in all three numbers.
    int a = -1, bb = -1, c = -1;
    HGLOBAL grey = TIFFGetGrayscaleDIB(path("001.JPG").c_str(), &a, &bb, &c);
    ASSERT_TRUE(grey);
    EXPECT_EQ(a, 640);
    EXPECT_EQ(bb, 481);
    EXPECT_EQ(c, 8);
    for (HGLOBAL g : {record, dib, px, tt, jt, small, bitmap, grey}) GlobalFree(g);
}

TEST_F(JpegRadiographs, OtherReadersOpenTheFile) {
    HGLOBAL record = full_record();
    // Here 290 is padded to 292, which is the width expected from the other decoder below.
    HGLOBAL dib = make_grey_dib(290, 140, 5906);
    ASSERT_EQ(TIFFSaveMainRadio(path("002.JPG").c_str(), record, dib), 1);
    const auto file = linux_path(path("002.JPG"));
    // Each outside decoder is optional. The flag records whether at least one of them ran, so that
    // a machine with neither reports a skip and not a pass.
    bool checked = false;
    if (have_program("djpeg")) {
        auto r = run({"djpeg", "-pnm", "-outfile", (file.string() + ".pgm"), file.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        checked = true;
    }
    Decoded d;
    if (pil_decode(file, d)) {
        EXPECT_EQ(d.mode, "L");
        EXPECT_EQ(+d.width, 292u);
        EXPECT_EQ(+d.height, 140u);
        EXPECT_EQ(std::abs(d.pixels[5 * 292 + 7] - grey_value(7, 5)) <= 40, true);
        checked = true;
    }
    GlobalFree(record);
    GlobalFree(dib);
    // GTEST_SKIP returns from the test, so it has to come after the blocks are freed.
    if (!checked) GTEST_SKIP() << "neither djpeg nor Pillow";
}

TEST_F(JpegRadiographs, UpdateRewritesTheRecordsInPlace) {
    HGLOBAL record = full_record();
    HGLOBAL dib = make_grey_dib(320, 200, 11811);
    ASSERT_EQ(TIFFSaveMainRadio(path("003.JPG").c_str(), record, dib), 1);
    // The whole file is kept so that the update can be compared with it byte by byte.
    const Bytes before = read_file(linux_path(path("003.JPG")));
    RadioInfo r = read_record(record);
    r.tooth[0] = '4';
    r.gamma = 90;
    r.archived = 1;
    // Eleven bytes are the ten characters of the date and its terminator.
    std::memcpy(r.date, "21/12/2012", 11);
    r.physical_width = 200; // tenths of a millimetre, for a working image of 320 x 200
    r.physical_height = 125;
    // The working image gives the pixel size that goes with the physical size: 320 pixels over
    // 20.0 mm and 200 over 12.5 mm are both 16 pixels per millimetre.
    r.working_image = static_cast<std::uint32_t>(dib);
    write_record(record, r);
    ASSERT_EQ(TIFFUpdateInfoRadios(path("003.JPG").c_str(), record), 1);
    const Bytes after = read_file(linux_path(path("003.JPG")));
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    // Each differing byte adds one. The limit of 68 is two records of 32 bytes and 4 bytes of
    // density, so compressing the image again would be noticed.
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_LE(changed, 32u + 32 + 4) << "the two records and the density only";
    const RadioInfo back = stored_info(path("003.JPG"));
    EXPECT_EQ(back.tooth[0], '4');
    EXPECT_EQ(+back.archived, 1u) << "an archived record keeps its mark";
    // The update also sets the file's write time from the record's date, read as day/month/year.
    const SYSTEMTIME t = calendar(write_time(path("003.JPG")));
    EXPECT_EQ(t.wYear, 2012);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 21);
    HGLOBAL bitmap = TIFFReadToDIB(path("003.JPG").c_str());
    ASSERT_TRUE(bitmap);
    // In whole numbers, 320 * 254 / 200 gives 406 dots per inch. Times 10000 / 254, with 127 added
    // to round to nearest, that is 15984 pixels per metre.
    EXPECT_EQ(
        reinterpret_cast<const BITMAPINFOHEADER*>(block_bytes(bitmap).data())->biXPelsPerMeter,
        (320 * 254 / 200 * 10000 + 127) / 254)
        << "406 dots per inch";
    for (HGLOBAL g : {record, dib, bitmap}) GlobalFree(g);
}

// A TIFF file whose image is JPEG data (compression 6) is read through the
// JPEG library's open-file reader.
TEST_F(JpegRadiographs, JpegCompressedTiffFiles) {
    const Bytes stream = grey_jpeg_stream(48, 24);
    // The entries are width, height, bits per sample, compression, photometric interpretation and,
    // as tag 513, the offset of the JPEG stream.
    Bytes file = radfiles::test::TiffBuilder()
                     .shortv(256, 48)
                     .shortv(257, 24)
                     .shortv(258, 8)
                     .shortv(259, 6)
                     .shortv(262, 1)
                     .longv(513, 0) // patched below
                     .build();
    // The stream is appended to the finished TIFF file, so its offset is the file's size before
    // the insertion.
    const std::uint32_t at = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), stream.begin(), stream.end());
    // The offset field lies at 8 (file header) + 2 (entry count) + 12 * 5 (the entries before it)
    // + 8 (tag, type and count) = 78. Adding an entry before tag 513 would move it.
    std::memcpy(&file[8 + 2 + 12 * 5 + 8], &at, 4);
    write_file(linux_path(path("OLDJPEG.TIF")), file);
    WORD w = 0, h = 0;
    HGLOBAL px = TIFFGetMainRadio(path("OLDJPEG.TIF").c_str(), &w, &h);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 24);
    const Bytes b = block_bytes(px);
    // The pixel in column 20 of row 10 should be 80; the margin of 4 allows for JPEG loss.
    EXPECT_LE(std::abs(b[10 * 48 + 20] - (50 + 30)), 4);
    HGLOBAL dib = TIFFReadToDIB(path("OLDJPEG.TIF").c_str());
    ASSERT_TRUE(dib);
    const Bytes d = block_bytes(dib);
    // The pixels start after the header and the palette, so their offset is computed from the
    // header.
    const std::size_t bits =
        packed_dib::bits_offset(*reinterpret_cast<const BITMAPINFOHEADER*>(d.data()));
    // Row 10 of 24 is stored as row 23 - 10 = 13. A width of 48 needs no padding, so the row
    // length equals the width.
    EXPECT_LE(std::abs(d[bits + (23 - 10) * 48 + 20] - 80), 4) << "the same pixel, bottom-up";
    GlobalFree(px);
    GlobalFree(dib);
}

} // namespace
} // namespace zwjpeg::test
