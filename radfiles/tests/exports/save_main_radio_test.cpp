// Storing grey radiographs and reading their information back.
#include <gtest/gtest.h>

#include <cstring>

#include "exports/export_support.h"
#include "radfiles/radfiles.h"
#include "support/tiff_builder.h"
#include "win/bitmap_types.h"
#include "win/files.h"
#include "win/message_box.h"
#include "zw/drive_control.h"

namespace radfiles::test {
namespace {

// 15-character blank-padded texts with accents (Windows-1252).
const char kText1[] = "Caf\xE9 cr\xE8me     ";
const char kText2[] = "molaire \xE0 voir ";
// 15 characters and the terminator. A text of another length would shift the padding or make the
// 15-byte copies below read past its end.
static_assert(sizeof kText1 == 16 && sizeof kText2 == 16);

// An object of the drawings: its size first, then its bytes; the word at
// byte 16 has the viewer's flag (top bit) set.
Bytes drawing_object(std::uint32_t size, std::uint8_t fill) {
    Bytes o(size, fill);
    std::memcpy(o.data(), &size, 4);
    // Low byte first, the word is 0x9234. The flag is the top bit of byte 17, so clearing it turns
    // 0x92 into 0x12.
    o[16] = 0x34;
    o[17] = 0x92;
    return o;
}

// The list is a block with the count and then one 32-bit handle per object. The count is passed
// apart from the vector, so the two can be made to differ.
HGLOBAL annotation_list(const std::vector<Bytes>& objects, std::int32_t count) {
    Bytes list(4 + 4 * objects.size());
    std::memcpy(list.data(), &count, 4);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::uint32_t h = static_cast<std::uint32_t>(block_of(objects[i]));
        std::memcpy(list.data() + 4 + 4 * i, &h, 4);
    }
    return block_of(list);
}

std::vector<Bytes> annotation_objects(const RadioInfo& r) {
    std::vector<Bytes> out;
    Bytes list = block_bytes(HGLOBAL(r.annotations));
    // A block too small to hold the count, as when the record has no drawings, gives an empty
    // result.
    if (list.size() < 4) return out;
    std::int32_t count;
    std::memcpy(&count, list.data(), 4);
    // Uses the count inside the list, not the record's annotation_count; the two can differ when a
    // file's block is cut short.
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t h;
        std::memcpy(&h, list.data() + 4 + 4 * i, 4);
        out.push_back(block_bytes(HGLOBAL(h)));
    }
    return out;
}

// Each test writes into the same scratch folder, and the tests for files written by hand build on
// this fixture too.
class SaveMainRadio : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = windows_folder("XRAY_SAVE");
        // Several tests count the boxes, so none may be left from an earlier one.
        clear_message_boxes();
    }
    std::string path(const char* name) const { return folder_ + name; }
    std::string folder_;
};

TEST_F(SaveMainRadio, BitmapRecordRoundTripsEveryField) {
    // Two sizes, one of them odd, show that the objects are stored by their own length and not at
    // a fixed step.
    const Bytes obj1 = drawing_object(40, 0x11), obj2 = drawing_object(25, 0x22);
    HGLOBAL record = new_record();
    RadioInfo r = read_record(record);
    r.tooth[0] = '2';
    r.tooth[1] = '4';
    std::memcpy(r.text1, kText1, 15);
    std::memcpy(r.text2, kText2, 15);
    // From here to the level, each field gets a value of its own, so a field read from the wrong
    // byte of the file is noticed.
    r.gamma = 150;
    r.contrast = -20;
    r.brightness = 35;
    r.display_flags = 0x21;
    r.orientation = 7;
    r.level = 200;
    r.annotations = static_cast<std::uint32_t>(annotation_list({obj1, obj2}, 2));
    write_record(record, r);
    // 638 is not a multiple of 4 and 481 is odd, so the width must grow to 640 while the height
    // stays.
    HGLOBAL dib = make_grey_dib(638, 481, 11811);
    const Bytes dib_before = block_bytes(dib);

    ASSERT_EQ(TIFFSaveMainRadio(path("001.tif").c_str(), record, dib), 1);
    EXPECT_EQ(block_bytes(dib), dib_before) << "the caller's bitmap is left as it was";
    // The save writes back into the caller's record, so it has to be read again to see the stored
    // size and compression.
    RadioInfo saved = read_record(record);
    EXPECT_EQ(+saved.width, 640) << "width rounded up to 4";
    EXPECT_EQ(+saved.height, 481);
    EXPECT_EQ(+saved.compression, 5);
    EXPECT_TRUE(message_boxes().empty());

    // A new record, so that nothing from the one used for saving can stand in for a value from the
    // file.
    HGLOBAL back = new_record();
    ASSERT_NE(TIFFGetInfoRadios(path("001.tif").c_str(), back), 0);
    RadioInfo b = read_record(back);
    EXPECT_EQ(+b.kind, radio_info::kKindOtherWidth);
    EXPECT_EQ(std::string(b.tooth, 2), "24");
    // The two tooth characters are closed by a zero byte.
    EXPECT_EQ(+b.tooth_end, 0);
    EXPECT_EQ(std::string(b.text1, 15), std::string(kText1, 15));
    EXPECT_EQ(std::string(b.text2, 15), std::string(kText2, 15));
    EXPECT_EQ(+b.width, 640);
    EXPECT_EQ(+b.height, 481);
    EXPECT_EQ(+b.compression, 5);
    EXPECT_EQ(+b.gamma, 150);
    EXPECT_EQ(+b.contrast, -20);
    EXPECT_EQ(+b.brightness, 35);
    EXPECT_EQ(+b.display_flags, 0x21);
    EXPECT_EQ(+b.orientation, 7);
    EXPECT_EQ(+b.level, 200);
    EXPECT_EQ(+b.archived, 0u);
    // The number kept in the record; the list behind the handle has a count of its own, used just
    // below.
    EXPECT_EQ(+b.annotation_count, 2);
    auto objects = annotation_objects(b);
    ASSERT_EQ(objects.size(), 2u);
    // The viewer's flag is dropped on the way through the file; the other bytes of each object
    // must come back as they were.
    Bytes clear1 = obj1, clear2 = obj2;
    clear1[17] &= 0x7F;
    clear2[17] &= 0x7F;
    EXPECT_EQ(objects[0], clear1);
    EXPECT_EQ(objects[1], clear2);

    // The pixels come back top row first; the file holds the resolution in
    // dots per inch and the texts in the OEM code page.
    WORD w = 0, h = 0;
    HGLOBAL pixels = TIFFGetMainRadio(path("001.tif").c_str(), &w, &h);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 481);
    Bytes px = block_bytes(pixels);
    // Two columns of each row, 638 and 639, are padding and are left out of the comparison.
    bool same = true;
    for (int y = 0; y < 481 && same; ++y)
        for (int x = 0; x < 638 && same; ++x)
            same = px[std::size_t(y) * 640 + x] == grey_value(x, y);
    EXPECT_TRUE(same);
    Bytes file = read_file(linux_path(path("001.tif")));
    // The full path is stored in the file at byte 270, so the place of what follows depends on its
    // length.
    const std::size_t L = path("001.tif").size();
    EXPECT_EQ(std::string(file.begin() + 270, file.begin() + 270 + L), path("001.tif"));
    // Model starts right after the path: two tooth characters, then the text, whose fourth
    // character is the accented e.
    EXPECT_EQ(file[270 + L + 2 + 3], 0x82) << "\xE9 in code page 850";
    // 11811 x 0.0254 is 299.9994, stored as 300.
    EXPECT_EQ(le32(file, 254), 300u);
    // Byte 2 of the Make record, which follows the 32 bytes of Model: 0x80 and 7 give 0x87.
    EXPECT_EQ(file[302 + L + 2], 0x80 | 7) << "orientation with bit 7";
    for (HGLOBAL g : {record, dib, back, pixels}) GlobalFree(g);
}

TEST_F(SaveMainRadio, RawPixelsKeepTheirAdjustmentsOutOfTheFile) {
    // Without the bitmap marker the block holds raw rows of the record's
    // size, brightness and contrast are not stored, and no resolution.
    HGLOBAL record = new_record(false);
    RadioInfo r = read_record(record);
    // Raw rows are padded to a multiple of 4 as well, so 102 pixels take 104 bytes and the block
    // needs 104 x 30.
    r.width = 102;
    r.height = 30;
    r.brightness = 9;
    r.contrast = 9;
    write_record(record, r);
    Bytes raw(104 * 30);
    // 97 does not divide the row length: each row starts 7 further on than the one before, so rows
    // that are moved or turned over differ.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i % 97);
    HGLOBAL image = block_of(raw);
    ASSERT_EQ(TIFFSaveMainRadio(path("002.TIF").c_str(), record, image), 1);
    Bytes file = read_file(linux_path(path("002.TIF")));
    EXPECT_EQ(le32(file, 254), 0u);
    // Bytes 5 and 6 of the Make record hold brightness and contrast. The record said 9 for both,
    // and the file must say 0.
    const std::size_t make = 302 + path("002.TIF").size();
    EXPECT_EQ(file[make + 5], 0);
    EXPECT_EQ(file[make + 6], 0);

    HGLOBAL back = new_record();
    RadioInfo before = read_record(back);
    // A value the file does not hold, so the 0 found afterwards proves that the field was written
    // by the read.
    before.brightness = 77;
    write_record(back, before);
    ASSERT_NE(TIFFGetInfoRadios(path("002.TIF").c_str(), back), 0);
    EXPECT_EQ(+read_record(back).width, 104) << "the rows as stored, padding included";
    EXPECT_EQ(+read_record(back).brightness, 0) << "a bitmap record reads the stored 0";
    WORD w, h;
    HGLOBAL px = TIFFGetMainRadio(path("002.TIF").c_str(), &w, &h);
    ASSERT_TRUE(px);
    const Bytes read = block_bytes(px);
    // Raw rows come back in the order they were given, where the rows of a bitmap are turned over.
    // The block may be longer than the pixels, so the comparison stops at their size.
    EXPECT_EQ(Bytes(read.begin(), read.begin() + raw.size()), raw);
    for (HGLOBAL g : {record, image, back, px}) GlobalFree(g);
}

TEST_F(SaveMainRadio, RefusedRecordsAndImages) {
    HGLOBAL dib = make_grey_dib(64, 64);
    // No signature: the incompatibility message, no file.
    HGLOBAL unsigned_record = GlobalAlloc(GHND, radio_info::kSize);
    RadioInfo u{};
    // The marker is set so that the record differs from an accepted one by its missing signature.
    u.image_marker = radio_info::kBitmapMarker;
    write_record(unsigned_record, u);
    EXPECT_EQ(TIFFSaveMainRadio(path("u.TIF").c_str(), unsigned_record, dib), 0);
    ASSERT_EQ(message_boxes().size(), 1u);
    EXPECT_EQ(message_boxes()[0].caption, "ZENLA - TIFF Error");
    EXPECT_EQ(message_boxes()[0].text,
              " Application is not compatible with the RADFILES.DLL. \n Abandon.");
    // The box has no owner window, since the export is given none.
    EXPECT_EQ(message_boxes()[0].owner, 0u);
    EXPECT_EQ(message_boxes()[0].flags & MB_ICONMASK,
              static_cast<std::uint32_t>(MB_ICONINFORMATION));
    // The signature is checked before the file is created.
    EXPECT_FALSE(std::filesystem::exists(linux_path(path("u.TIF"))));
    clear_message_boxes();
    EXPECT_EQ(TIFFGetInfoRadios(path("u.TIF").c_str(), unsigned_record), 0);

    // Raw rows smaller than the record's size, a 24-bit bitmap, a size of 0.
    HGLOBAL raw_record = new_record(false);
    RadioInfo r = read_record(raw_record);
    r.width = 100;
    r.height = 100;
    write_record(raw_record, r);
    // 9900 bytes for an image that needs 10000, one row too few.
    HGLOBAL small = block_of(Bytes(100 * 99));
    EXPECT_EQ(TIFFSaveMainRadio(path("s.TIF").c_str(), raw_record, small), 0);
    HGLOBAL bitmap_record = new_record();
    Bytes rgb = block_bytes(dib);
    // Changed in a copy, because the 8-bit original is used again for the extension checks below.
    reinterpret_cast<BITMAPINFOHEADER*>(rgb.data())->biBitCount = 24;
    HGLOBAL rgb_dib = block_of(rgb);
    EXPECT_EQ(TIFFSaveMainRadio(path("c.TIF").c_str(), bitmap_record, rgb_dib), 0);
    // The height stays at 100, so one side of 0 is enough for a refusal.
    r.width = 0;
    write_record(raw_record, r);
    EXPECT_EQ(TIFFSaveMainRadio(path("z.TIF").c_str(), raw_record, small), 0);
    // Unlike the missing signature, unsuitable images are refused without a message.
    EXPECT_TRUE(message_boxes().empty());
    for (const char* n : {"s.TIF", "c.TIF", "z.TIF"})
        EXPECT_FALSE(std::filesystem::exists(linux_path(path(n))));
    // Extensions other than .TIF and .JPG.
    EXPECT_EQ(TIFFSaveMainRadio(path("x.TIFF").c_str(), bitmap_record, dib), 0);
    EXPECT_EQ(TIFFSaveMainRadio(path("x.BMP").c_str(), bitmap_record, dib), 0);
    for (HGLOBAL g : {dib, unsigned_record, raw_record, small, bitmap_record, rgb_dib})
        GlobalFree(g);
}

TEST_F(SaveMainRadio, FailedWritesLeaveNoFileAndKeepTheOldOne) {
    HGLOBAL record = new_record();
    HGLOBAL dib = make_grey_dib(400, 300);
    // A missing folder: the system's text for the error.
    EXPECT_EQ(TIFFSaveMainRadio("C:\\NO_SUCH_FOLDER\\001.TIF", record, dib), 0);
    ASSERT_EQ(message_boxes().size(), 1u);
    EXPECT_EQ(message_boxes()[0].caption, "ZENLA - TIFF Error");
    // The text comes from the system and can vary, so it is checked just for being there.
    EXPECT_FALSE(message_boxes()[0].text.empty());
    clear_message_boxes();

    // A full disk in the middle of the write: the radiograph stored before
    // stays whole, and no partial or temporary file is left.
    ASSERT_EQ(TIFFSaveMainRadio(path("003.TIF").c_str(), record, dib), 1);
    // The bytes on disk before the failure, for the comparison after it.
    const Bytes stored = read_file(linux_path(path("003.TIF")));
    zw::drives::set_full('C', true);
    // A different width, so the old file could not be mistaken for the new one had it been
    // replaced.
    HGLOBAL other = make_grey_dib(500, 300);
    EXPECT_EQ(TIFFSaveMainRadio(path("003.TIF").c_str(), record, other), 0);
    // The same failure under a name not used before: here no file at all may remain.
    EXPECT_EQ(TIFFSaveMainRadio(path("004.TIF").c_str(), record, other), 0);
    zw::drives::set_full('C', false);
    // One message for each of the two failed saves.
    EXPECT_EQ(message_boxes().size(), 2u);
    EXPECT_EQ(read_file(linux_path(path("003.TIF"))), stored);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(linux_path(folder_)))
        left.push_back(e.path().filename());
    // The listing would also show a temporary file under a name the test does not know.
    EXPECT_EQ(left, std::vector<std::string>{"003.TIF"});
    for (HGLOBAL g : {record, dib, other}) GlobalFree(g);
}

TEST_F(SaveMainRadio, ThumbnailShapeFollowsTheImage) {
    HGLOBAL record = new_record();
    struct Case {
        int width, height;
        WORD tw, th;
    };
    // Just the image wider than it is high gets the 100 x 80 thumbnail; the square one is treated
    // like the upright one, 80 x 100.
    for (Case c : {Case{640, 480, 100, 80}, Case{480, 480, 80, 100}, Case{300, 600, 80, 100}}) {
        HGLOBAL dib = make_grey_dib(c.width, c.height);
        // Each round saves over the file of the round before, so a thumbnail left from the old
        // file would have the wrong shape.
        ASSERT_EQ(TIFFSaveMainRadio(path("t.TIF").c_str(), record, dib), 1);
        WORD w = 0, h = 0;
        HGLOBAL thumb = TIFFGetSmallRadio(path("t.TIF").c_str(), &w, &h);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(w, c.tw);
        EXPECT_EQ(h, c.th);
        GlobalFree(thumb);
        GlobalFree(dib);
    }
    GlobalFree(record);
}

// Information records of files written by hand: the reading rules for
// sizes, kinds, gamma, the level byte and the drawings.
class InfoFromFile : public SaveMainRadio {
  protected:
    // Writes the bytes as a file, reads its information into a prepared record and returns a copy,
    // so the block can be freed here. With full_record false the block has 330 bytes, too short to
    // count as a full record.
    RadioInfo info_of(const Bytes& file, bool full_record = true) {
        write_file(linux_path(path("h.TIF")), file);
        HGLOBAL record = new_record(true, full_record ? radio_info::kSize : 330);
        RadioInfo before = read_record(record);
        // Marks for fields the read may leave alone: a level of 99 or a brightness of 44
        // afterwards means that nothing was written there.
        before.level = 99;
        before.brightness = 44;
        write_record(record, before);
        EXPECT_NE(TIFFGetInfoRadios(path("h.TIF").c_str(), record), 0);
        RadioInfo r = read_record(record);
        GlobalFree(record);
        return r;
    }
    // Lays out a Make record: the two letters, gamma in bytes 3 and 4 with the low one first,
    // brightness in byte 5, flags in byte 7 and the level, 17, in byte 8. The bytes not set stay
    // 0.
    static Bytes make_record(const char* head, std::int16_t gamma, std::uint8_t byte5 = 0) {
        Bytes m(32, 0);
        std::memcpy(m.data(), head, std::strlen(head));
        std::memcpy(m.data() + 3, &gamma, 2);
        m[5] = byte5;
        m[7] = 0x04;
        m[8] = 17;
        return m;
    }
};

TEST_F(InfoFromFile, SizesAndKinds) {
    struct Case {
        std::uint16_t width, height, photometric;
        std::uint8_t kind;
        std::uint16_t read_height;
    };
    // A height of 479 at width 160 reads as 480, while the other heights stay as stored. The last
    // two rows differ in the photometric value alone, which moves the kind from 2 to 9.
    const Case cases[] = {
        {80, 100, 1, 0, 100},  {160, 479, 1, 1, 480}, {512, 10, 1, 3, 10},
        {640, 480, 1, 2, 480}, {640, 480, 2, 9, 480},
    };
    for (const Case& c : cases) {
        // The numbers are TIFF tags: 256 and 257 for the size, 262 for the photometric
        // interpretation and 259 for the compression, where 5 is LZW.
        RadioInfo r = info_of(TiffBuilder()
                                  .shortv(256, c.width)
                                  .shortv(257, c.height)
                                  .shortv(262, c.photometric)
                                  .shortv(259, 5)
                                  .build());
        EXPECT_EQ(+r.kind, c.kind) << c.width;
        EXPECT_EQ(+r.width, c.width);
        EXPECT_EQ(+r.height, c.read_height);
        EXPECT_EQ(+r.compression, 5);
    }
}

TEST_F(InfoFromFile, MakeRecordRules) {
    struct Case {
        const char* name;
        Bytes make;
        std::uint32_t count;
        bool full;
        std::int16_t gamma, brightness;
        std::uint8_t level;
        std::uint32_t archived;
        std::uint8_t flags = 0x04;
    };
    // "NF" stands in the two bytes of the gamma. Taken as a number it would be 0x464E, or 17998.
    // In such a record byte 5 is not read either, so the 5 given here must not appear.
    Bytes nf = make_record("C-", 0, 5);
    nf[3] = 'N';
    nf[4] = 'F';
    // Eight bytes of 0x55 after the 32 that count; they must not change what is read.
    Bytes long_make = make_record("C-", 120, 3);
    long_make.resize(40, 0x55);
    // Gamma is accepted up to 800, and 900 falls back to 100. An 8-byte Make ends before byte 8,
    // so the level is 0. In the "AR" rows the stored gamma of 120 is passed over, and byte 5
    // decides: 0 marks an archived stub, 4 does not and also leaves the flags at 0.
    const Case cases[] = {
        {"gamma 0 reads 100", make_record("C-", 0, 3), 32, true, 100, 3, 17, 0},
        {"gamma 900 reads 100", make_record("C-", 900, 3), 32, true, 100, 3, 17, 0},
        {"gamma 800 kept", make_record("C-", 800, 3), 32, true, 800, 3, 17, 0},
        {"NF: no gamma, brightness kept", nf, 32, true, 100, 44, 17, 0},
        {"8-byte Make: level 0", make_record("C-", 120, 3), 8, true, 120, 3, 0, 0},
        {"short record block keeps its level", make_record("C-", 120, 3), 32, false, 120, 3, 99, 0},
        {"longer Make read as 32 bytes", long_make, 40, true, 120, 3, 17, 0},
        {"archived stub", make_record("AR", 120, 0), 32, true, 100, 44, 17, 1},
        {"AR with byte 5 set is no stub", make_record("AR", 120, 4), 32, true, 100, 44, 17, 0, 0},
    };
    for (const Case& c : cases) {
        // Tag 271 is Make, of type 2, text. The count is passed apart from the bytes, so the
        // 8-byte case offers the same 32 bytes but declares just the first 8.
        RadioInfo r = info_of(
            TiffBuilder().shortv(256, 64).shortv(257, 64).blob(271, 2, c.count, c.make).build(),
            c.full);
        // A gamma of 0 in the record is counted as 100, so both forms satisfy the rows that expect
        // 100.
        EXPECT_EQ(r.gamma == 0 ? 100 : r.gamma, c.gamma) << c.name;
        EXPECT_EQ(+r.brightness, c.brightness) << c.name;
        EXPECT_EQ(+r.level, c.level) << c.name;
        EXPECT_EQ(+r.archived, c.archived) << c.name;
        EXPECT_EQ(+r.display_flags, c.flags) << c.name;
    }
}

TEST_F(InfoFromFile, DrawingsStopAtTheBlockLength) {
    // The name is filled up with zeros to 16 bytes and the count takes two more, which makes the
    // header 18 bytes long.
    Bytes block(16, 0);
    std::memcpy(block.data(), "ZWFREEDRAW", 10);
    block.push_back(3); // three objects stored
    block.push_back(0);
    // Objects follow each other without gaps, 20 bytes each, and carry their own size in front,
    // which is how a reader finds the next one.
    for (std::uint8_t fill : {1, 2, 3}) {
        Bytes o = drawing_object(20, fill);
        block.insert(block.end(), o.begin(), o.end());
    }
    // The block length covers the header and two objects only.
    const std::uint32_t length = 18 + 2 * 20;
    TiffBuilder b;
    // Tag 288 gives the offset of the block and 289 its length. The length says 58 although 78
    // bytes are present, so the third object lies outside it.
    b.shortv(256, 64).shortv(257, 64).blob(288, 4, 1, block).longv(289, length);
    // FreeOffsets is the blob's offset: a LONG count 1 holding an offset.
    RadioInfo r = info_of(b.build());
    EXPECT_EQ(+r.annotation_count, 3) << "the stored count stays";
    auto objects = annotation_objects(r);
    // The list holds the two objects that fit, although the record's own count says three.
    ASSERT_EQ(objects.size(), 2u);
    // Byte 4 is the first after the size and holds the fill value, so this is the second object
    // and not the third.
    EXPECT_EQ(objects[1][4], 2);
    EXPECT_EQ(objects[1][17], 0x12) << "the flag bit cleared";
}

TEST_F(SaveMainRadio, JpegPathsGoToTheJpegLibrary) {
    remove_outside_libraries();
    HGLOBAL record = new_record();
    // The record serves as the image as well: a .JPG path is handed on without the checks made for
    // .TIF.
    EXPECT_EQ(TIFFSaveMainRadio(path("p.JPG").c_str(), record, record), 0) << "no JPEG library";
    place_fake_jpeg();
    // The extension is matched without regard to case, and the library's 4 is returned as it is,
    // not turned into 1.
    EXPECT_EQ(TIFFSaveMainRadio(path("p.jpg").c_str(), record, record), 4)
        << "its result, unchanged";
    remove_outside_libraries();
    GlobalFree(record);
}

} // namespace
} // namespace radfiles::test
