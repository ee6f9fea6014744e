/*
 * Packs a radiograph's information into numbered APP9 chunks and gets it back from a JPEG stream.
 * EncodeRadioSegment lays everything out as one little-endian record and cuts it up. For reading,
 * ScanJpegHeader walks the markers and notes where the chunks lie, and ReadRadioSegment joins and
 * parses them. The header holds offsets, not copies, so both must be given the same bytes, the
 * scan first.
 */
#include "radio_segment.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "tiff_writer.h"

namespace zwjpeg {

using radfiles::load_be16;
using radfiles::load_le16;
using radfiles::load_le32;

namespace {

constexpr std::uint16_t kLayoutVersion = 1;
// Six 16-bit fields and one of 32 bits make 16 bytes; the Model and Make records add 32 each. The
// parts of variable length start here.
constexpr std::size_t kFixedPart = 80;
constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kApp0 = 0xE0, kApp9 = 0xE9;

// C4, C8 and CC lie within the range but start no frame: they are Huffman tables, a reserved code
// and arithmetic conditioning.
bool is_frame_marker(std::uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// These markers have no length field; reading one would throw the scan off course.
bool is_standalone(std::uint8_t m) {
    return m == 0x01 || (m >= 0xD0 && m <= 0xD7);
}

} // namespace

std::vector<std::vector<std::uint8_t>> EncodeRadioSegment(const RadioSegment& s) {
    std::vector<std::uint8_t> record;
    radfiles::LeWriter out(record);
    out.u16(kLayoutVersion);
    out.u16(s.still ? 1 : 0); // flags
    out.u16(static_cast<std::uint16_t>(s.thumb_width));
    out.u16(static_cast<std::uint16_t>(s.thumb_height));
    out.u16(static_cast<std::uint16_t>(s.thumb_samples));
    out.u16(static_cast<std::uint16_t>(s.document_name.size()));
    out.u32(static_cast<std::uint32_t>(s.drawings.size()));
    out.bytes(s.model); // Model
    out.bytes(s.make);  // Make
    out.text(s.document_name);
    out.bytes(s.thumbnail);
    out.bytes(s.drawings);

    // Rounded up, so one byte more than a full chunk makes a second. The record has at least its
    // fixed part, so n is never 0 and an empty result always means failure.
    const std::size_t n = (record.size() + kChunkData - 1) / kChunkData;
    // Chunk number and count are one byte each, and the name's length was stored in 16 bits.
    if (n > 255 || s.document_name.size() > 0xFFFF) return {};
    std::vector<std::vector<std::uint8_t>> chunks(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& c = chunks[i];
        c.assign(kSegmentId, kSegmentId + sizeof kSegmentId);
        c.push_back(static_cast<std::uint8_t>(i + 1));
        c.push_back(static_cast<std::uint8_t>(n));
        const std::size_t at = i * kChunkData;
        const std::size_t len = std::min(kChunkData, record.size() - at);
        c.insert(c.end(), record.begin() + static_cast<std::ptrdiff_t>(at),
                 record.begin() + static_cast<std::ptrdiff_t>(at + len));
    }
    return chunks;
}

// Succeeds once a frame header has been seen, even if the stream breaks off later; what was found
// up to then stays in `h`.
bool ScanJpegHeader(std::span<const std::uint8_t> b, JpegHeader& h) {
    h = JpegHeader{};
    if (b.size() < 4 || b[0] != 0xFF || b[1] != kSoi) return false;
    bool frame = false;
    std::size_t pos = 2;
    while (pos < b.size()) {
        if (b[pos] != 0xFF) return frame; // not a marker: the header ends here
        while (pos < b.size() && b[pos] == 0xFF) ++pos;
        if (pos >= b.size()) break;
        const std::uint8_t marker = b[pos++];
        if (marker == kEoi) break;
        if (is_standalone(marker)) continue;
        if (pos + 2 > b.size()) break;
        const std::size_t len = load_be16(&b[pos]);
        // The length counts its own two bytes, so a JFIF segment of length 16 has 14 bytes of
        // data. A value below 2 would make the data length wrap.
        if (len < 2 || pos + len > b.size()) break;
        const JpegSegment seg{marker, pos + 2, len - 2};
        // Coded image data follows the scan header, so segments beyond it are not looked for.
        if (marker == kSos) break;
        const std::uint8_t* d = &b[seg.data_at];
        if (is_frame_marker(marker) && seg.length >= 6) {
            // Byte 0 is the sample precision; height comes before width.
            h.height = load_be16(d + 1);
            h.width = load_be16(d + 3);
            h.components = d[5];
            frame = true;
        } else if (marker == kApp0 && seg.length >= 14 && std::memcmp(d, "JFIF", 5) == 0) {
            h.density_unit = d[7];
            h.x_density = load_be16(d + 8);
            h.y_density = load_be16(d + 10);
            // Kept as a position in the stream so that JpgUpdateInfoRadios can overwrite the
            // density in the file.
            h.density_at = seg.data_at + 7;
        } else if (marker == kApp9 && seg.length >= kChunkHead &&
                   std::memcmp(d, kSegmentId, sizeof kSegmentId) == 0) {
            // The length test above lets later code read the chunk number and count, and skip
            // kChunkHead bytes, without checking again.
            h.radio.push_back(seg);
        }
        pos = seg.data_at + seg.length;
    }
    return frame;
}

std::optional<RadioSegment> ReadRadioSegment(std::span<const std::uint8_t> b, const JpegHeader& h) {
    if (h.radio.empty()) return std::nullopt;
    const std::size_t n = b[h.radio.front().data_at + sizeof kSegmentId + 1];
    if (n == 0 || h.radio.size() != n) return std::nullopt;
    std::vector<const JpegSegment*> parts(n, nullptr);
    for (const JpegSegment& seg : h.radio) {
        const std::uint8_t index = b[seg.data_at + sizeof kSegmentId];
        const std::uint8_t count = b[seg.data_at + sizeof kSegmentId + 1];
        // Chunks may come in any order, but must agree on the count and not repeat a number. With
        // exactly n of them, that leaves no entry of `parts` null.
        if (count != n || index == 0 || index > n || parts[index - 1]) return std::nullopt;
        parts[index - 1] = &seg;
    }
    std::vector<std::uint8_t> r;
    for (const JpegSegment* seg : parts)
        r.insert(r.end(), b.begin() + static_cast<std::ptrdiff_t>(seg->data_at + kChunkHead),
                 b.begin() + static_cast<std::ptrdiff_t>(seg->data_at + seg->length));
    if (r.size() < kFixedPart || load_le16(r.data()) != kLayoutVersion) return std::nullopt;

    RadioSegment s;
    s.still = (load_le16(r.data() + 2) & 1) != 0;
    s.thumb_width = load_le16(r.data() + 4);
    s.thumb_height = load_le16(r.data() + 6);
    s.thumb_samples = load_le16(r.data() + 8);
    const std::size_t name_length = load_le16(r.data() + 10);
    const std::size_t drawings = load_le32(r.data() + 12);
    const std::size_t thumb = std::size_t(s.thumb_width) * s.thumb_height * s.thumb_samples;
    if (s.thumb_samples != 1 && s.thumb_samples != 3) return std::nullopt;
    if (std::uint64_t(kFixedPart) + name_length + thumb + drawings > r.size()) return std::nullopt;
    std::memcpy(s.model.data(), r.data() + kModelAt, 32);
    std::memcpy(s.make.data(), r.data() + kMakeAt, 32);
    // Name, thumbnail and drawings follow back to back in the order EncodeRadioSegment writes
    // them; bytes left over after them are ignored.
    const auto* p = r.data() + kFixedPart;
    s.document_name.assign(reinterpret_cast<const char*>(p), name_length);
    p += name_length;
    s.thumbnail.assign(p, p + thumb);
    p += thumb;
    s.drawings.assign(p, p + drawings);
    return s;
}

} // namespace zwjpeg
