// Every file layout the library writes, byte for byte against checked-in
// copies: radiographs (several strips, one strip, rows bottom-up,
// drawings), stills from rows and from bitmaps (both thumbnail shapes),
// bilevel and 8-bit bitmap files, and the grey (coded and plain) and colour
// stubs. Stored files and the programs that read them rely on every byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "archive_stub.h"
#include "dib_tiff.h"
#include "packed_dib.h"
#include "radio_tiff.h"
#include "still_tiff.h"
#include "support/test_files.h"

namespace radfiles {
namespace {

using test::Bytes;

// Repeatable test bytes that depend only on position and seed, cut to eight bits. With seed 7,
// byte 100 is 700 + 13 + 1 x 2 = 715, which leaves 203. The stored copies contain this pattern, so
// changing the formula or a caller's seed makes the comparisons fail.
Bytes grey_pattern(std::size_t bytes, unsigned seed) {
    Bytes p(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>((i * seed + i / 97 * 13 + (i % 11) * (i % 7)) & 0xFF);
    return p;
}

// Copies the text up to its first zero byte, at most 32 bytes, and leaves the remainder zero. A
// text of 32 characters fills the record with no terminator.
Record32 record_of(const char* text) {
    Record32 r{};
    std::memcpy(r.data(), text, std::min<std::size_t>(std::strlen(text), 32));
    return r;
}

Bytes radiograph(unsigned width, unsigned height, bool bottom_up, bool drawings) {
    const Bytes pixels = grey_pattern(std::size_t(stride_of(width)) * height, 7);
    // The first byte of each drawing object is the object's own length, so it must change together
    // with the vector's size.
    Bytes a(40, 0xA1), b(26, 0xB2);
    a[0] = 40;
    b[0] = 26;
    RadioTiffSource src;
    src.document_name = "C:\\XRAY\\00012\\003.TIF";
    src.pixels = pixels;
    src.bottom_up = bottom_up;
    src.width = width;
    src.height = height;
    src.model = record_of("24first text    second text    ");
    src.make = record_of("C-\x83\x64\0\x05\x06\x21\x09");
    // The two resolutions differ so that exchanged axes would change the file.
    src.xdpi = 300;
    src.ydpi = 299;
    if (drawings) {
        src.drawing_count = 3;
        src.drawing_objects = {a, b};
    }
    Bytes file;
    // An ASSERT cannot be used in a function that returns a value. After a failure the file is
    // still returned, and the comparison then reports it too.
    EXPECT_TRUE(BuildRadioTiff(src, file));
    return file;
}

// A packed bitmap of 1, 8 or 24 bits with a 3 x 5 pixels per metre
// resolution, rows bottom-up unless the height is negative.
Bytes bitmap(int width, int height, unsigned bits) {
    BITMAPINFOHEADER h = packed_dib::make_header(width, height, bits);
    h.biXPelsPerMeter = 3937;
    h.biYPelsPerMeter = 5905;
    // Zero filling matters because only the header and the pixels are written afterwards: the
    // colour table of 1-bit and 8-bit bitmaps stays all zero.
    Bytes dib(packed_dib::total_size(h), 0);
    std::memcpy(dib.data(), &h, sizeof h);
    const std::size_t at = packed_dib::bits_offset(h);
    // The pattern runs to the end of the bitmap, so the padding at the end of each row holds
    // pattern bytes, not zeros.
    const Bytes px = grey_pattern(dib.size() - at, 5);
    std::copy(px.begin(), px.end(), dib.begin() + std::ptrdiff_t(at));
    return dib;
}

const BITMAPINFOHEADER& header_of(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

Bytes still(unsigned width, unsigned height, bool from_bitmap, bool bottom_up) {
    // Rounds three bytes per pixel up to a multiple of four: width 37 gives 111 and becomes 112,
    // width 100 stays at 300.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const Bytes rows = grey_pattern(stride * height, 3);
    StillSource src;
    src.document_name = "C:\\VIDEO\\00007\\IMAGE\\002.TIF";
    src.width = width;
    src.height = height;
    src.model = record_of("  a still of   the lower arch ");
    src.make = record_of("C-I\x5A\0\0\0\x10");
    src.pixels = {rows, stride, height, from_bitmap, bottom_up};
    Bytes file;
    EXPECT_TRUE(BuildStillTiff(src, file));
    return file;
}

Bytes grey_dib_radiograph(int width, int height) {
    const Bytes dib = bitmap(width, height, 8);
    // The record starts from values derived from the bitmap's header; the two assignments must
    // come after it to replace what it set. A negative height passes through here as a top-down
    // bitmap.
    RadioInfo record = DefaultDibRecord(header_of(dib));
    record.display_flags = 0x04;
    record.level = 3;
    Bytes file;
    EXPECT_TRUE(BuildGreyDibRadio("C:\\DIB\\G.TIF", header_of(dib), DibRowsOf(header_of(dib), dib),
                                  record, file));
    return file;
}

Bytes bilevel(int width, int height) {
    const Bytes dib = bitmap(width, height, 1);
    Bytes file;
    EXPECT_TRUE(BuildBilevelTiff(header_of(dib), DibRowsOf(header_of(dib), dib), file));
    return file;
}

Bytes grey_stub(bool noise) {
    // Rows of one value code small; noise does not and stays plain.
    Bytes thumb(80 * 100);
    // The C++ standard fixes the output sequence of mt19937 for a given seed, so the noise is the
    // same with every standard library. Its low byte is used directly, because the results of the
    // standard distributions may differ between libraries.
    std::mt19937 rng(11);
    for (std::size_t i = 0; i < thumb.size(); ++i)
        thumb[i] = static_cast<std::uint8_t>(noise ? rng() : i / 80 * 2);
    Bytes file;
    EXPECT_TRUE(BuildGreyStub("R:\\ARCHIVE\\00012\\003.TIF", record_of("24first text"),
                              record_of("AR\x83\x64\0\0\0\x21\x09"), {thumb, 80, 100}, file));
    return file;
}

Bytes colour_stub(unsigned width, unsigned height) {
    // Thumbnail rows are packed without padding: 7 pixels take 21 bytes, so the 7 x 6 stub has
    // 126.
    const Bytes thumb = grey_pattern(std::size_t(width) * height * 3, 9);
    Bytes file;
    EXPECT_TRUE(BuildColourStub("C:\\VIDEO\\00007\\IMAGE\\002.TIF", record_of("  a still"),
                                record_of("ARC\x5A\0\0\0\x10"), {thumb, width, height}, file));
    return file;
}

TEST(WrittenFiles, StayByteForByte) {
    // Each name selects the stored copy and each function builds its file when the loop reaches
    // it. The arguments belong to the stored copies: a different size, direction or flag needs a
    // new copy.
    const struct {
        const char* name;
        std::function<Bytes()> write;
    } cases[] = {
        {"radio_203x97_strips_drawings.tif", [] { return radiograph(203, 97, false, true); }},
        {"radio_30x20_bottom_up.tif", [] { return radiograph(30, 20, true, false); }},
        {"still_rows_100x61.tif", [] { return still(100, 61, false, false); }},
        {"still_bitmap_37x11.tif", [] { return still(37, 11, true, true); }},
        {"still_bitmap_90x30_top_down.tif", [] { return still(90, 30, true, false); }},
        {"bilevel_70x5.tif", [] { return bilevel(70, 5); }},
        {"grey_dib_130x70.tif", [] { return grey_dib_radiograph(130, 70); }},
        {"grey_dib_50x90_top_down.tif", [] { return grey_dib_radiograph(50, -90); }},
        {"grey_stub_coded.tif", [] { return grey_stub(false); }},
        {"grey_stub_plain.tif", [] { return grey_stub(true); }},
        {"colour_stub_140x100.tif", [] { return colour_stub(140, 100); }},
        {"colour_stub_7x6.tif", [] { return colour_stub(7, 6); }},
    };
    // A mismatch does not stop the loop, so one run shows every layout that has changed.
    for (const auto& c : cases) EXPECT_TRUE(test::SameAsWrittenFixture(c.name, c.write()));
}

} // namespace
} // namespace radfiles
