// The information segment: its round trip across several APP9 segments,
// damaged segments, and headers of any bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg_codec.h"
#include "radio_segment.h"

namespace zwjpeg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills every field with something other than its default, so a field lost on the way shows. The
// drawings repeat every 256 bytes while a segment holds 65520, not a multiple of 256, so parts
// joined in the wrong order show too.
RadioSegment sample(std::size_t drawing_bytes) {
    RadioSegment s;
    s.still = true;
    for (int i = 0; i < 32; ++i) {
        s.model[i] = static_cast<std::uint8_t>('A' + i % 26);
        s.make[i] = static_cast<std::uint8_t>(i);
    }
    s.document_name = "C:\\XRAY\\00012\\PANO\\003.JPG";
    s.thumb_width = 10;
    s.thumb_height = 7;
    s.thumb_samples = 3;
    s.thumbnail.resize(10 * 7 * 3);
    for (std::size_t i = 0; i < s.thumbnail.size(); ++i)
        s.thumbnail[i] = static_cast<std::uint8_t>(i);
    s.drawings.resize(drawing_bytes);
    for (std::size_t i = 0; i < drawing_bytes; ++i)
        s.drawings[i] = static_cast<std::uint8_t>(i * 13);
    return s;
}

// Wraps the segments in a real 8 x 8 grey JPEG, because the reader works from a scanned stream and
// not from the parts themselves.
Bytes jpeg_with(const std::vector<Bytes>& app9) {
    const Bytes grey(8 * 8, 100);
    EncodeOptions o;
    o.app9 = app9;
    Bytes jpeg;
    EXPECT_TRUE(Encode({grey.data(), 8, 8, 8, PixelLayout::Grey}, o, jpeg));
    return jpeg;
}

void expect_same(const RadioSegment& a, const RadioSegment& b) {
    EXPECT_EQ(a.still, b.still);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.make, b.make);
    EXPECT_EQ(a.document_name, b.document_name);
    EXPECT_EQ(a.thumb_width, b.thumb_width);
    EXPECT_EQ(a.thumb_height, b.thumb_height);
    EXPECT_EQ(a.thumb_samples, b.thumb_samples);
    EXPECT_EQ(a.thumbnail, b.thumbnail);
    EXPECT_EQ(a.drawings, b.drawings);
}

TEST(RadioSegment, RoundTripsInOneOrSeveralSegments) {
    for (std::size_t drawings : {std::size_t(0), std::size_t(100), std::size_t(200000)}) {
        const RadioSegment s = sample(drawings);
        const auto chunks = EncodeRadioSegment(s);
        // Besides the drawings the record has 80 fixed bytes, 26 of path and 210 of thumbnail.
        // With 200000 bytes of drawings that makes 200316, just over three segments of 65520,
        // hence four.
        EXPECT_EQ(chunks.size(), drawings > 65000 ? 4u : 1u) << drawings;
        // A marker's 16-bit length counts its own two bytes, which leaves 65533 for the data.
        for (const auto& c : chunks) EXPECT_LE(c.size(), 65533u);
        const Bytes jpeg = jpeg_with(chunks);
        JpegHeader h;
        ASSERT_TRUE(ScanJpegHeader(jpeg, h));
        const auto back = ReadRadioSegment(jpeg, h);
        ASSERT_TRUE(back.has_value()) << drawings;
        expect_same(*back, s);
        // The records lie at fixed places of the first segment.
        const std::size_t first = h.radio[0].data_at + kChunkHead;
        EXPECT_EQ(std::memcmp(&jpeg[first + kModelAt], s.model.data(), 32), 0);
        EXPECT_EQ(std::memcmp(&jpeg[first + kMakeAt], s.make.data(), 32), 0);
    }
}

TEST(RadioSegment, DamagedSegmentsAreIgnored) {
    const auto chunks = EncodeRadioSegment(sample(200000));
    ASSERT_EQ(chunks.size(), 4u);
    auto renumbered = chunks;
    // The byte after the identifier is the part number. Four segments still arrive, so counting
    // them is not enough to notice that part 3 is missing.
    renumbered[2][sizeof kSegmentId] = 2; // two second parts
    auto short_record = std::vector<Bytes>{chunks[0]};
    // With the count set to 1 the set of parts looks complete, so the failure has to come from the
    // lengths: the record claims 200316 bytes and only 65520 are there.
    short_record[0][sizeof kSegmentId + 1] = 1; // one part, claiming the whole record
    auto wrong_version = chunks;
    // The first byte of the joined record is the low byte of the layout version, which turns 1
    // into 9.
    wrong_version[0][kChunkHead] = 9;
    const struct {
        const char* what;
        std::vector<Bytes> segments;
    } cases[] = {
        {"a part missing", {chunks[0], chunks[1], chunks[3]}},
        {"a part twice", renumbered},
        {"lengths beyond the data", short_record},
        {"another layout", wrong_version},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = jpeg_with(c.segments);
        JpegHeader h;
        // The damage lies inside our segments, so the JPEG header itself must still scan; only
        // reading the record fails.
        ASSERT_TRUE(ScanJpegHeader(jpeg, h)) << c.what;
        EXPECT_FALSE(ReadRadioSegment(jpeg, h).has_value()) << c.what;
    }
    // Parts out of order are put back in order.
    const Bytes jpeg = jpeg_with({chunks[2], chunks[0], chunks[3], chunks[1]});
    JpegHeader h;
    ASSERT_TRUE(ScanJpegHeader(jpeg, h));
    const auto back = ReadRadioSegment(jpeg, h);
    ASSERT_TRUE(back.has_value());
    // Equal drawings prove that the parts were joined by their numbers and not by their order in
    // the file.
    EXPECT_EQ(back->drawings, sample(200000).drawings);
}

TEST(RadioSegment, HeadersOfAnyBytes) {
    const Bytes good = jpeg_with(EncodeRadioSegment(sample(10)));
    // Offsets 4 and 5 hold the first segment's length, high byte first, after the two-byte start
    // of image and the segment's own marker.
    Bytes huge_length = good;
    huge_length[4] = huge_length[5] = 0xFF; // the JFIF segment claims 65535 bytes
    Bytes tiny_length = good;
    tiny_length[4] = 0;
    // The length includes its own two bytes, so 1 is impossible; subtracting 2 from it unchecked
    // would wrap to a huge data length.
    tiny_length[5] = 1;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"no start of image", Bytes(good.begin() + 2, good.end())},
        {"a segment past the end", huge_length},
        {"a length below 2", tiny_length},
        {"cut in the middle of the header", Bytes(good.begin(), good.begin() + 30)},
        {"markers only", Bytes{0xFF, 0xD8, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        JpegHeader h;
        // Each stream must end in a plain false, with no read past its last byte. The run of 0xFF
        // bytes is legal fill before a marker, so the scan has to stop at the end of the data by
        // itself.
        EXPECT_FALSE(ScanJpegHeader(c.bytes, h)) << c.what;
    }
}

} // namespace
} // namespace zwjpeg
