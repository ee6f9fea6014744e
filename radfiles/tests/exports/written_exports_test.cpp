// The files every writing export leaves, byte for byte against checked-in
// copies: radiographs from a bitmap and from raw rows, stills from rows and
// from a bitmap, the three kinds of TIFFWriteDIB, both stubs, and a file
// after the information update.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "exports/export_support.h"
#include "packed_dib.h"
#include "radfiles/radfiles.h"

namespace radfiles::test {
namespace {

class WrittenExports : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = windows_folder("WRITTEN");
        // The archive copies go to this subfolder, which keeps them apart from the files compared
        // with the fixtures.
        std::filesystem::create_directories(linux_path(folder_ + "ARCH"));
        clear_message_boxes();
    }
    std::string path(const std::string& name) const { return folder_ + name; }

    // These values end up in the checked-in files, so changing one means new fixtures. Both texts
    // fill their 15 bytes exactly. The caller frees the block.
    static HGLOBAL record(bool bitmap_marker, int width, int height) {
        HGLOBAL h = new_record(bitmap_marker);
        RadioInfo r = read_record(h);
        r.width = static_cast<std::uint16_t>(width);
        r.height = static_cast<std::uint16_t>(height);
        r.tooth[0] = '3';
        r.tooth[1] = '6';
        std::memcpy(r.text1, "Caf\xE9 cr\xE8me     ", 15);
        std::memcpy(r.text2, "molaire \xE0 voir ", 15);
        r.gamma = 130;
        r.brightness = 12;
        r.contrast = -5;
        r.orientation = 2;
        r.display_flags = 0x21;
        r.level = 7;
        write_record(h, r);
        return h;
    }
    // Raw rows of `row_bytes` padded to 4, top first.
    static Bytes raw_rows(int row_bytes, int height) {
        // For the still rows, 45 x 3 = 135 bytes become 136; for the radiograph, 30 become 32. The
        // padding stays 0.
        const std::size_t stride = (std::size_t(row_bytes) + 3) & ~std::size_t(3);
        Bytes rows(stride * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < row_bytes; ++x) rows[y * stride + x] = grey_value(x, y);
        return rows;
    }
    static HGLOBAL bilevel_dib(int width, int height) {
        BITMAPINFOHEADER hdr = packed_dib::make_header(width, height, 1);
        // The two resolutions differ on purpose of the check: 3937 per metre is about 100 per inch
        // and 5905 about 150, so exchanged axes would change the file.
        hdr.biXPelsPerMeter = 3937;
        hdr.biYPelsPerMeter = 5905;
        Bytes dib(packed_dib::total_size(hdr), 0);
        std::memcpy(dib.data(), &hdr, sizeof hdr);
        // Fills from the first pixel byte to the end, row padding included, and leaves the colour
        // table at zero. The product is taken before the xor and cut to a byte: at i = 48, 1776 is
        // 0x6F0, xor 0x5A gives 0x6AA, stored as 0xAA.
        for (std::size_t i = packed_dib::bits_offset(hdr); i < dib.size(); ++i)
            dib[i] = static_cast<std::uint8_t>(i * 37 ^ 0x5A);
        return block_of(dib);
    }
    std::string folder_;
};

TEST_F(WrittenExports, FilesStayByteForByte) {
    // Saves a radiograph from a grey bitmap or from raw rows; the record's marker has to agree
    // with the kind of image. Both blocks are still the test's after the call and are freed here.
    const auto save_main = [&](const std::string& p, bool bitmap, int w, int h) {
        HGLOBAL r = record(bitmap, w, h);
        HGLOBAL image = bitmap ? make_grey_dib(w, h, 11811) : block_of(raw_rows(w, h));
        const int done = TIFFSaveMainRadio(p.c_str(), r, image);
        GlobalFree(r);
        GlobalFree(image);
        return done;
    };
    // Takes over the bitmap and frees it, which lets the cases pass a newly made one directly.
    const auto write_dib = [&](const std::string& p, HGLOBAL dib) {
        const int done = TIFFWriteDIB(p.c_str(), dib);
        GlobalFree(dib);
        return done;
    };
    // Cuts the folder off p and puts the bare name under ARCH. The comparison later reads p, so it
    // sees what archiving leaves in place of the original, not the copy.
    const auto archive = [&](const std::string& p, int mode) {
        const std::string copy = path("ARCH\\" + p.substr(folder_.size()));
        return TIFFArchiveFile(p.c_str(), copy.c_str(), 1, mode);
    };
    // The writers are only stored here and run one at a time in the loop below. Each gets the full
    // path and must return 1 for its file to be compared.
    const struct {
        const char* name;
        std::function<int(const std::string&)> write;
    } cases[] = {
        {"export_radio_bitmap.tif", [&](auto& p) { return save_main(p, true, 203, 97); }},
        {"export_radio_rows.tif", [&](auto& p) { return save_main(p, false, 30, 20); }},
        {"export_still_rows.tif",
         [&](auto& p) {
             HGLOBAL r = record(true, 45, 31);
             Bytes rows = raw_rows(45 * 3, 31);
             const int done = TIFFSaveStvImage(p.c_str(), r, rows.data());
             GlobalFree(r);
             return done;
         }},
        {"export_still_bitmap.tif",
         [&](auto& p) {
             HGLOBAL r = record(true, 37, 11);
             HGLOBAL dib = make_rgb_dib(37, 11, 2);
             const int done = TIFFSaveStvDibImage(p.c_str(), r, dib);
             GlobalFree(r);
             GlobalFree(dib);
             return done;
         }},
        {"export_dib_1.tif", [&](auto& p) { return write_dib(p, bilevel_dib(70, 5)); }},
        {"export_dib_8.tif", [&](auto& p) { return write_dib(p, make_grey_dib(130, 70, 3937)); }},
        {"export_dib_24.tif", [&](auto& p) { return write_dib(p, make_rgb_dib(23, 9)); }},
        {"export_grey_stub.tif",
         [&](auto& p) { return save_main(p, true, 120, 90) == 1 ? archive(p, 0) : 0; }},
        {"export_colour_stub.tif",
         [&](auto& p) {
             HGLOBAL r = record(true, 60, 40);
             HGLOBAL dib = make_rgb_dib(60, 40);
             const int saved = TIFFSaveStvDibImage(p.c_str(), r, dib);
             GlobalFree(r);
             GlobalFree(dib);
             // Archiving needs the saved file. If the save failed, 0 goes back and the ASSERT in
             // the loop names the case.
             return saved == 1 ? archive(p, 1) : 0;
         }},
        {"export_updated.tif",
         [&](auto& p) {
             // The update works on a file that already exists, so a radiograph is saved first with
             // the unchanged record values.
             if (save_main(p, true, 64, 48) != 1) return 0;
             HGLOBAL r = record(true, 64, 48);
             // Larger than the 64 x 48 stored image. With the physical size set below, 640 x 254 /
             // 360 gives 451, the figures of the first row in InfoUpdate's resolution test.
             HGLOBAL working = make_grey_dib(640, 480);
             RadioInfo changed = read_record(r);
             changed.tooth[0] = '4';
             std::memcpy(changed.text2, "apr\xE8s contr\xF4le ", 15);
             changed.gamma = 175;
             changed.physical_width = 360;
             changed.physical_height = 270;
             // The record carries the handle as a 32-bit number, so the bitmap must stay allocated
             // until the update has returned.
             changed.working_image = static_cast<std::uint32_t>(working);
             // Ten characters and the terminator, 11 bytes in all.
             std::memcpy(changed.date, "07/03/2006", 11);
             write_record(r, changed);
             const int done = TIFFUpdateInfoRadios(p.c_str(), r);
             GlobalFree(r);
             GlobalFree(working);
             return done;
         }},
    };
    for (const auto& c : cases) {
        const std::string p = path(c.name);
        // ASSERT stops at the first writer that fails, while a differing file only fails its own
        // case and the rest are still compared.
        ASSERT_EQ(c.write(p), 1) << c.name;
        EXPECT_TRUE(SameAsWrittenFixture(c.name, read_file(linux_path(p))));
    }
    EXPECT_TRUE(message_boxes().empty());
}

} // namespace
} // namespace radfiles::test
