// Saved selection files: the layout of a 16 x 10 selection entry by entry,
// the thumbnail's geometry, libtiff's tools and Pillow on a written file, a
// big-endian copy read the same, the resolution's round trip, files the
// readers refuse, and saves into the library's folder that never overwrite.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dib_lock.h"
#include "dib_test_support.h"
#include "dib_utils.h"
#include "selection_file.h"
#include "selection_store.h"
#include "support/test_files.h"
#include "zw/paths.h"

namespace rtest {
namespace {

using namespace retoucher;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Both readers go through at(), so an offset past the end throws and fails the test instead of
// reading stray memory. The shift binds tighter than the |: bytes 2A 00 give 0x2A | 0 << 8 = 42.
std::uint32_t le16(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
// The low half stands first. le16 returns an unsigned 32-bit number, so the high half can be
// shifted by 16 without running into a sign bit.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// A w x h selection: pixel (x, y) is (red 10x, green 10y, blue 7), inside
// the mask except where `outside` says.
struct Selection {
    Block image, mask;
    // The vertical resolution is half the horizontal one and the mask has a resolution of its own,
    // so swapped axes or a mask that took the image's figures would show in the written values.
    Selection(LONG w, LONG h, bool (*outside)(LONG x, LONG y) = nullptr, LONG ppm = 3780)
        : image(DibCreate(w, h, 24)), mask(DibCreate(w, h, 24)) {
        DibLock im(image.h), ma(mask.h);
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                // DIB pixels are stored blue, green, red. The casts wrap above 255, so column 30
                // of a wide selection gets 300 - 256 = 44, while blue stays 7 at any size.
                BYTE* p = im.row(y) + x * 3;
                p[0] = 7;
                p[1] = static_cast<BYTE>(10 * y);
                p[2] = static_cast<BYTE>(10 * x);
                // In a mask picture 0 means inside and 255 outside, the same in all three
                // channels. Without a predicate the whole rectangle is inside.
                const BYTE m = outside && outside(x, y) ? 255 : 0;
                std::fill_n(ma.row(y) + x * 3, 3, m);
            }
        im.header()->biXPelsPerMeter = ppm;
        im.header()->biYPelsPerMeter = ppm / 2;
        ma.header()->biXPelsPerMeter = ma.header()->biYPelsPerMeter = 2835;
    }
    Bytes file() const { return SelectionFileBytes(image.h, mask.h); }
};

// Cuts a 4 x 3 block out of the top right corner of a 16 x 10 selection. Being off both axes of
// symmetry, it shows up a mask that is upside down or mirrored.
bool corner_out(LONG x, LONG y) {
    return x >= 12 && y < 3;
}

TEST(SelectionFile, ASixteenByTenSelectionTakesTheFixedLayout) {
    const Selection s(16, 10, corner_out);
    const Bytes b = s.file();
    // The third directory starts at 870, its pixels 184 bytes later, and they take 40 * 30 * 3 =
    // 3600 bytes: 870 + 184 + 3600 = 4654.
    ASSERT_EQ(b.size(), 4654u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "II");
    EXPECT_EQ(le16(b, 2), 42u);
    EXPECT_EQ(le32(b, 4), 8u);
    // The image's strip starts at 192 and takes 16 * 10 * 3 = 480 bytes, so the second directory
    // starts at 672. Its 178 bytes of entries and resolutions and the mask's 20 bytes lead to 870.
    const std::uint32_t p1 = 672, p2 = 870;
    // Tag, type, count and value of the 13 entries in each directory.
    using Row = std::array<std::uint32_t, 4>;
    // A value too big for the entry's four bytes is replaced by its offset: the three sample sizes
    // of tag 258 stand at 170, just behind the first directory, and both resolutions follow at 176
    // and 184. The mask has a single sample, so its 258 holds the 1 itself and its resolutions
    // move up to p1 + 162.
    const std::array<std::array<Row, 13>, 3> ifds = {{
        {{{254, 4, 1, 0},
          {256, 3, 1, 16},
          {257, 3, 1, 10},
          {258, 3, 3, 170},
          {259, 3, 1, 1},
          {262, 3, 1, 2},
          {273, 4, 1, 192},
          {277, 3, 1, 3},
          {278, 3, 1, 10},
          {279, 4, 1, 480},
          {282, 5, 1, 176},
          {283, 5, 1, 184},
          {296, 3, 1, 2}}},
        {{{254, 4, 1, 4},
          {256, 3, 1, 16},
          {257, 3, 1, 10},
          {258, 3, 1, 1},
          {259, 3, 1, 1},
          {262, 3, 1, 4},
          {273, 4, 1, p1 + 178},
          {277, 3, 1, 1},
          {278, 3, 1, 10},
          {279, 4, 1, 20},
          {282, 5, 1, p1 + 162},
          {283, 5, 1, p1 + 170},
          {296, 3, 1, 2}}},
        {{{254, 4, 1, 1},
          {256, 3, 1, 40},
          {257, 3, 1, 30},
          {258, 3, 3, p2 + 162},
          {259, 3, 1, 1},
          {262, 3, 1, 2},
          {273, 4, 1, p2 + 184},
          {277, 3, 1, 3},
          {278, 3, 1, 10},
          {279, 4, 1, 3600},
          {282, 5, 1, p2 + 168},
          {283, 5, 1, p2 + 176},
          {296, 3, 1, 2}}},
    }};
    // Each directory ends with the offset of the next one, and a zero ends the chain.
    const std::uint32_t at[3] = {8, p1, p2}, next[3] = {p1, p2, 0};
    for (int d = 0; d < 3; ++d) {
        ASSERT_EQ(le16(b, at[d]), 13u) << d;
        for (int i = 0; i < 13; ++i) {
            // A directory is a two-byte count, then 12 bytes an entry: tag at 0, type at 2, count
            // at 4, value at 8. Thirteen entries end at 2 + 156 = 158, where the link to the next
            // directory stands.
            const std::size_t e = at[d] + 2 + 12 * i;
            // A single short fills the first two bytes of the value field, so type 3 is read as 16
            // bits. For the entries with three shorts this reads the low half of an offset, which
            // is enough for 170 and 1032.
            const Row got{le16(b, e), le16(b, e + 2), le32(b, e + 4),
                          le16(b, e + 2) == 3 ? le16(b, e + 8) : le32(b, e + 8)};
            EXPECT_EQ(got, ifds[d][i]) << "directory " << d << " entry " << i;
        }
        EXPECT_EQ(le32(b, at[d] + 158), next[d]) << d;
    }
    // The mask's directory is left out here because its one sample size stands in the entry and
    // has no array behind it.
    for (std::size_t bits : {170u, p2 + 162})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(le16(b, bits + 2 * i), 8u);
    // 3780 and 1890 pixels per metre in the image, 2835 in the mask.
    const std::pair<std::size_t, std::uint32_t> resolutions[] = {
        {176, 96}, {184, 48}, {p1 + 162, 72}, {p1 + 170, 72}, {p2 + 168, 72}, {p2 + 176, 72}};
    // A resolution is a numerator and a denominator of four bytes each. 3780 * 0.0254 is just over
    // 96, 1890 gives 48 and 2835 gives 72, each written over 1.
    for (const auto& [offset, dpi] : resolutions) {
        EXPECT_EQ(le32(b, offset), dpi) << offset;
        EXPECT_EQ(le32(b, offset + 4), 1u) << offset;
    }
    // Pixels from the top in red, green, blue; the mask's bits 1 outside.
    EXPECT_EQ((Bytes{b[192], b[193], b[194]}), (Bytes{0, 0, 7}));
    // Column 15 of row 9, the bottom right pixel: 192 + 3 * 159 = 669. Its red 150 and green 90
    // prove that the rows run downwards and that the channels were turned from the DIB's
    // blue-first order.
    const std::size_t last = 192 + 3 * (9 * 16 + 15);
    EXPECT_EQ((Bytes{b[last], b[last + 1], b[last + 2]}), (Bytes{150, 90, 7}));
    // Sixteen pixels make two bytes a row with no padding to four. Columns 12 to 15 are the low
    // four bits of the second byte, so the three cut rows read 00 0F and the other seven 00 00.
    const Bytes mask(b.begin() + p1 + 178, b.begin() + p1 + 198);
    EXPECT_EQ(mask, (Bytes{0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SelectionFile, TheThumbnailFitsTheSelectionInProportionOnGrey) {
    // The rows and columns are the first and last ones filled, both included.
    struct Case {
        LONG w, h;
        int first_row, last_row, first_column, last_column;
    };
    // 100 x 50 shrinks to 40 x 20, leaving five grey rows above and below. 50 x 100 becomes 15 x
    // 30, centred from 12.5 to 27.5, and both half-covered columns count as filled, hence 12 to
    // 27. A single pixel is enlarged to 30 x 30.
    for (const Case c : {Case{100, 50, 5, 24, 0, 39}, Case{50, 100, 0, 29, 12, 27},
                         Case{40, 30, 0, 29, 0, 39}, Case{1, 1, 0, 29, 5, 34}}) {
        const Selection s(c.w, c.h);
        // Starts out black, so the grey found around the picture must have been put there by the
        // call.
        std::array<BYTE, kThumbBytes> t{};
        ASSERT_TRUE(BuildSelectionThumbnail(s.image.h, s.mask.h, t));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool filled = y >= c.first_row && y <= c.last_row && x >= c.first_column &&
                                    x <= c.last_column;
                const BYTE* p = t.data() + (y * 40 + x) * 3;
                // The selection's blue is 7 everywhere, so a filled pixel can't be mistaken for
                // the grey of 192, whatever its wrapped red and green are.
                EXPECT_EQ(p[0] == 192 && p[1] == 192 && p[2] == 192, !filled)
                    << c.w << " x " << c.h << " at " << x << "," << y;
            }
    }
    // 16 x 10 fills rows 2 to 27: their corners sample the selection's
    // corners, and outside the mask stays grey.
    const Selection s(16, 10, corner_out);
    // 16 x 10 becomes 40 x 25, from 2.5 to 27.5, so rows 2 and 27 are the outermost ones filled.
    // The thumbnail is stored from the top with red first, as the expected 150, 90, 7 shows.
    std::array<BYTE, kThumbBytes> t{};
    ASSERT_TRUE(BuildSelectionThumbnail(s.image.h, s.mask.h, t));
    const BYTE* bottom_right = t.data() + (27 * 40 + 39) * 3;
    EXPECT_EQ((Bytes{bottom_right[0], bottom_right[1], bottom_right[2]}), (Bytes{150, 90, 7}));
    const BYTE* top_right = t.data() + (2 * 40 + 39) * 3;
    EXPECT_EQ((Bytes{top_right[0], top_right[1], top_right[2]}), (Bytes{192, 192, 192}));
}

// A big-endian copy of a file the writer made: the same pictures, every
// number of the header, directories and values turned round.
Bytes big_endian_copy(const Bytes& le, LONG w, LONG h) {
    Bytes b = le;
    auto swap16 = [&](std::size_t at) { std::swap(b[at], b[at + 1]); };
    auto swap32 = [&](std::size_t at) {
        std::swap(b[at], b[at + 3]);
        std::swap(b[at + 1], b[at + 2]);
    };
    b[0] = b[1] = 'M';
    swap16(2);
    swap32(4);
    // For 16 x 10 this gives 192 + 480 = 672 and 672 + 178 + 10 * 2 = 870; (w + 7) / 8 rounds a
    // mask row up to whole bytes.
    const std::uint32_t p1 = 192 + 3 * w * h, p2 = p1 + 178 + h * ((w + 7) / 8);
    for (std::uint32_t at : {8u, p1, p2}) {
        swap16(at);
        for (int i = 0; i < 13; ++i) {
            const std::size_t e = at + 2 + 12 * i;
            // A short with a count of 3 doesn't qualify: its field holds a 32-bit offset and has
            // to be turned as one. For a single short, 10 00 00 00 must become 00 10 00 00;
            // turning all four bytes would put the value in the wrong half.
            const bool is_short = le16(le, e + 2) == 3 && le32(le, e + 4) == 1;
            swap16(e);
            swap16(e + 2);
            swap32(e + 4);
            if (is_short)
                swap16(e + 8); // the value stands in the field's first two bytes
            else
                swap32(e + 8);
        }
        swap32(at + 158);
    }
    // The arrays outside the directories need turning too. Pixels and mask bits are single bytes
    // and stay as they are.
    for (std::size_t at : {170u, p2 + 162})
        for (int i = 0; i < 3; ++i) swap16(at + 2 * i);
    for (std::size_t at : {176u, 184u, p1 + 162, p1 + 170, p2 + 168, p2 + 176}) {
        swap32(at);
        swap32(at + 4);
    }
    return b;
}

TEST(SelectionFile, BothByteOrdersReadBackThePicturesMaskAndResolution) {
    const Selection s(16, 10, corner_out);
    const Bytes le = s.file();
    for (const Bytes& file : {le, big_endian_copy(le, 16, 10)}) {
        MemorySource source(file);
        HGLOBAL image{}, mask{};
        ASSERT_TRUE(ReadPicturesFrom(source, image, mask)) << file[0];
        Block i(image), m(mask);
        DibLock di(image), dm(mask), si(s.image.h), sm(s.mask.h);
        for (LONG y = 0; y < 10; ++y) {
            EXPECT_TRUE(std::equal(si.row(y), si.row(y) + 48, di.row(y))) << y;
            EXPECT_TRUE(std::equal(sm.row(y), sm.row(y) + 48, dm.row(y))) << y;
        }
        // 96 dots per inch come back as 3779 pixels per metre.
        EXPECT_EQ(di.header()->biXPelsPerMeter, 3779);
        // 48 over 1 with unit 2, dots per inch: the vertical resolution must come from its own
        // entry and not repeat the horizontal one.
        EXPECT_EQ(di.header()->biYPelsPerMeter, PixelsPerMetre(48, 1, 2));
        Block thumb(ReadThumbnailFrom(source));
        ASSERT_TRUE(thumb.h);
        DibLock dt(thumb.h);
        // The thumbnail comes back as a DIB, blue first, so the channels are compared in the
        // reverse of their order in the file.
        const BYTE* bottom_right = dt.row(27) + 39 * 3;
        EXPECT_EQ((Bytes{bottom_right[2], bottom_right[1], bottom_right[0]}), (Bytes{150, 90, 7}));
    }
    EXPECT_EQ(PixelsPerMetre(96, 0, 2), 0) << "no division by a zero denominator";
    // Unit 3 counts per centimetre, so 38 becomes 3800 per metre. Unit 1 names no length, so the
    // line below expects 0 whatever the numbers.
    EXPECT_EQ(PixelsPerMetre(38, 1, 3), 3800);
    EXPECT_EQ(PixelsPerMetre(96, 1, 1), 0);
}

// Entry i of the first directory, and a little-endian number put in a file.
std::size_t e(int i) {
    // Header of 8, count of 2, 12 an entry: e(1), the width, is at 22 and its value field at 30.
    // The index is the position in the directory, not the tag.
    return static_cast<std::size_t>(8 + 2 + 12 * i);
}
// Writes the lowest byte first and doesn't check bounds, so the file must still have four bytes at
// `at`.
void p32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<BYTE>(v >> (8 * k));
}

// Files the readers refuse, made by changing a good file.
TEST(SelectionFile, ReadersRefuseFilesThatLieAboutTheirSizes) {
    const Selection s(16, 10, corner_out);
    const Bytes good = s.file();
    struct Case {
        const char* name;
        void (*change)(Bytes&);
        bool pictures, thumbnail;
    };
    // The pictures and the thumbnail are judged apart: losing the file's last byte costs just the
    // thumbnail, while a bad first directory costs both. With no next directory the pictures still
    // read. The entry count with 0xFF in its high byte becomes 65293, far more than the file
    // holds, and a strip at 4600 would end at 5080, past 4654.
    const Case cases[] = {
        {"as written", [](Bytes&) {}, true, true},
        {"not a TIFF", [](Bytes& b) { b[0] = b[1] = 'X'; }, false, false},
        {"zero wide", [](Bytes& b) { p32(b, e(1) + 8, 0); }, false, false},
        {"32767 high", [](Bytes& b) { p32(b, e(2) + 8, 32767); }, false, false},
        // 65536 x 65536 x 3 wraps to 0 in 32 bits, which the strip's count says.
        {"sizes that wrap",
         [](Bytes& b) {
             // Turns the types of width and height from short to long, since 65536 doesn't fit in
             // 16 bits.
             b[e(1) + 2] = b[e(2) + 2] = 4;
             p32(b, e(1) + 8, 65536);
             p32(b, e(2) + 8, 65536);
             p32(b, e(9) + 8, 0);
         },
         false, false},
        {"strip count off by one", [](Bytes& b) { p32(b, e(9) + 8, 479); }, false, false},
        {"16-bit samples", [](Bytes& b) { b[174] = 16; }, false, false},
        {"palette", [](Bytes& b) { p32(b, e(5) + 8, 3); }, false, false},
        {"compressed", [](Bytes& b) { p32(b, e(4) + 8, 5); }, false, false},
        {"strip past the end", [](Bytes& b) { p32(b, e(6) + 8, 4600); }, false, false},
        {"entries past the end", [](Bytes& b) { b[9] = 0xFF; }, false, false},
        {"first directory past the end", [](Bytes& b) { p32(b, 4, 5000); }, false, false},
        {"the thumbnail cut", [](Bytes& b) { b.resize(b.size() - 1); }, true, false},
        {"the mask cut", [](Bytes& b) { b.resize(672 + 178 + 19); }, false, false},
        {"no next directory", [](Bytes& b) { p32(b, 8 + 158, 0); }, true, false},
        {"empty", [](Bytes& b) { b.clear(); }, false, false},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the changes don't add up.
        Bytes b = good;
        c.change(b);
        MemorySource source(b);
        HGLOBAL image{}, mask{};
        const bool read = ReadPicturesFrom(source, image, mask);
        Block i(image), m(mask);
        EXPECT_EQ(read, c.pictures) << c.name;
        // Success must come with both handles set, which also holds when the file has no mask
        // directory; a refusal must not deliver the pair.
        EXPECT_EQ(read, image != nullptr && mask != nullptr) << c.name;
        Block thumb(ReadThumbnailFrom(source));
        EXPECT_EQ(thumb.h != nullptr, c.thumbnail) << c.name;
    }
}

TEST(SelectionFile, OutsideReadersSeeThreeDirectoriesAndThePicture) {
    const Selection s(16, 10, corner_out);
    const fs::path dir = radfiles::test::scratch_folder("selection_file");
    const fs::path file = dir / "seld_001.tif";
    radfiles::test::write_file(file, s.file());
    // The outside tools are optional: where one isn't installed its checks are skipped and the
    // test can still pass.
    if (radfiles::test::have_program("tiffinfo")) {
        const auto info = radfiles::test::run({"tiffinfo", file.string()});
        EXPECT_EQ(info.status, 0) << info.output;
        std::size_t directories = 0;
        // The ++at steps off the match just found; without it find() would return the same place
        // for ever.
        for (std::size_t at = 0; (at = info.output.find("TIFF Directory", at)) != std::string::npos;
             ++at)
            ++directories;
        EXPECT_EQ(directories, 3u) << info.output;
        for (const char* text :
             {"Image Width: 16 Image Length: 10", "Image Width: 40 Image Length: 30",
              "Bits/Sample: 1", "transparency mask", "reduced-resolution"})
            EXPECT_NE(info.output.find(text), std::string::npos) << text << "\n" << info.output;
    }
    if (radfiles::test::have_program("tiffdump")) {
        const auto dump = radfiles::test::run({"tiffdump", file.string()});
        EXPECT_EQ(dump.status, 0) << dump.output;
        for (const char* text :
             {"Directory 0: offset 8", "Directory 1: offset 672", "Directory 2: offset 870",
              "StripByteCounts (279) LONG (4) 1<480>", "StripByteCounts (279) LONG (4) 1<3600>"})
            EXPECT_NE(dump.output.find(text), std::string::npos) << text << "\n" << dump.output;
    }
    radfiles::test::Decoded page;
    if (radfiles::test::pil_decode(file, page, 0)) {
        EXPECT_EQ(page.mode, "RGB");
        ASSERT_EQ(page.width, 16u);
        ASSERT_EQ(page.height, 10u);
        const Bytes b = s.file();
        // The strip isn't compressed, so the decoded pixels must equal the 480 bytes from 192 as
        // they stand.
        EXPECT_EQ(page.pixels, Bytes(b.begin() + 192, b.begin() + 192 + 480));
    }
}

// The library's folder below the test's drive.
class SelectionSaves : public ::testing::Test {
  protected:
    // Ends in a backslash because the tests build the expected paths by appending the bare file
    // name.
    const std::string folder_ = "C:\\SELSAVE\\SELDIB\\";
    fs::path dir_;
    // Empties the parent but leaves SELDIB itself missing, so the first save has to create it.
    void SetUp() override {
        const auto root = zw::resolve_windows_path("C:\\SELSAVE");
        ASSERT_TRUE(root);
        fs::remove_all(root->linux_path);
        fs::create_directories(root->linux_path);
        dir_ = root->linux_path / "SELDIB";
    }
    // Binary, so that the \r\n pairs are compared as written. A missing file gives an empty
    // string.
    std::string counter() const {
        std::ifstream in(dir_ / "seldib.lst", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void set_counter(const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next save reads it.
        std::ofstream(dir_ / "seldib.lst", std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(SelectionSaves, TheFirstSaveMakesTheFolderAndCounterAndLaterSavesAppend) {
    const Selection a(16, 10, corner_out), b(5, 4);
    EXPECT_EQ(SaveSelectionInto(folder_, a.image.h, a.mask.h), folder_ + "seld_001.tif");
    EXPECT_EQ(counter(), "001\r\nseld_001.tif\r\n");
    EXPECT_EQ(radfiles::test::read_file(dir_ / "seld_001.tif"), a.file());
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_002.tif");
    EXPECT_EQ(counter(), "002\r\nseld_001.tif\r\nseld_002.tif\r\n");
    EXPECT_EQ(radfiles::test::read_file(dir_ / "seld_002.tif"), b.file());
    // Without an image there is nothing to save, and the empty path reports it.
    EXPECT_EQ(SaveSelectionInto(folder_, nullptr, b.mask.h), "");
}

TEST_F(SelectionSaves, ALostOrFullCounterNeverOverwritesAFile) {
    const Selection a(16, 10), b(5, 4);
    for (int i = 0; i < 3; ++i) SaveSelectionInto(folder_, a.image.h, a.mask.h);
    // The counter now claims no files while 001 to 003 exist. The next save must pass over all
    // three to 004, and the list starts again with just that name.
    set_counter("000\r\n");
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_004.tif");
    EXPECT_EQ(counter(), "004\r\n"
                         "seld_004.tif\r\n");
    for (const char* name : {"seld_001.tif", "seld_002.tif", "seld_003.tif"})
        EXPECT_EQ(radfiles::test::read_file(dir_ / name), a.file()) << name;
    fs::remove(dir_ / "seldib.lst");
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_005.tif");
    EXPECT_EQ(counter(), "005\r\nseld_005.tif\r\n");

    // Past 999 the counter stays three digits and files go on numbered.
    set_counter("998\r\n");
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_999.tif");
    // A file the library didn't write takes the next number. The save after 999 must leave it
    // alone and go on to 1001.
    radfiles::test::write_file(dir_ / "seld_1000.tif", {1, 2, 3});
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_1001.tif");
    EXPECT_EQ(counter(), "999\r\nseld_999.tif\r\nseld_1001.tif\r\n");
    EXPECT_EQ(radfiles::test::read_file(dir_ / "seld_1000.tif"), (Bytes{1, 2, 3}));
    // The counter still says 999, so the free number is found past both 1000 and 1001.
    EXPECT_EQ(SaveSelectionInto(folder_, b.image.h, b.mask.h), folder_ + "seld_1002.tif");
}

} // namespace
} // namespace rtest
