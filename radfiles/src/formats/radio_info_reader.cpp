/*
 * Turns the first directory of a stored radiograph into a RadioInfo record that the caller has
 * prepared. ReadRadioInfo walks the entries once, fetches the 32-byte Make and Model records they
 * point at and passes them to the Apply functions, then reads the drawings when the walk is over.
 * The record is input as well as output: its signature must be in place, and its image_marker
 * decides whether contrast and brightness are touched. A Make, Model or drawings block that cannot
 * be read does not fail the read. FillOldFormatInfo fills the same record without a directory.
 */
#include "radio_info_reader.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "radio_tiff.h"
#include "tiff_directory.h"
#include "tiff_writer.h"

namespace radfiles {

std::uint8_t RadioKindForWidth(std::uint16_t width) {
    switch (width) {
    case 80:
        return radio_info::kKindWidth80;
    case 160:
        return radio_info::kKindWidth160;
    case 512:
        return radio_info::kKindWidth512;
    default:
        return radio_info::kKindOtherWidth;
    }
}

namespace {

// The Make record an entry points at: up to 32 bytes, the rest zero.
bool read_make_record(ByteSource& file, const TiffEntry& e, Record32& m) {
    // Clearing first lets a short record pass as a full one: with a count of 8, bytes 8 to 31 are
    // zero. A short read returns false, and the buffer may then be partly filled.
    m.fill(0);
    const std::size_t n = std::min<std::uint32_t>(e.count, 32);
    return file.read_at(e.value32(), std::span(m.data(), n)) == n;
}

void take_make(ByteSource& file, const TiffEntry& e, RadioInfo& r, bool full_record) {
    Record32 m;
    if (read_make_record(file, e, m)) ApplyMakeRecord(m, e.count, r, full_record);
}

void take_model(ByteSource& file, const TiffEntry& e, RadioInfo& r, CodePageConverter oem_to_ansi) {
    Record32 m{};
    // The entry's count is not consulted: a Model record has to supply its 32 bytes, or tooth and
    // texts keep their values.
    if (file.read_at(e.value32(), m) != m.size()) return;
    ApplyModelRecord(m, r, oem_to_ansi);
}

} // namespace

void ApplyMakeRecord(const Record32& m, std::uint32_t count, RadioInfo& r, bool full_record) {
    const bool marker = r.image_marker == radio_info::kBitmapMarker;
    // Bytes 3 and 4 hold either the letters "NF" or a little-endian gamma. The two cannot be
    // confused: "NF" read as a number is 17998, far above the limit of 800. Bytes 2C 01 give a
    // gamma of 300, while zero, negative or larger values fall back to 100. With "NF" the
    // brightness keeps its value, but the contrast is still taken.
    if (m[0] == 'C' && m[1] == '-') {
        const bool no_gamma = m[3] == 'N' && m[4] == 'F';
        if (marker) r.contrast = static_cast<std::int8_t>(m[6]);
        r.display_flags = m[7];
        std::int16_t gamma = no_gamma ? 100 : static_cast<std::int16_t>(load_le16(m.data() + 3));
        r.gamma = (gamma < 1 || gamma > 800) ? 100 : gamma;
        if (!no_gamma && marker) r.brightness = static_cast<std::int8_t>(m[5]);
    } else if (m[0] == 'A' && m[1] == 'R' && m[5] == 0) {
        r.archived = 1;
        r.display_flags = m[7];
    }
    // 0x83 gives orientation 3. A plain letter in this byte, such as the 'I' of a still, has bit 7
    // clear and so leaves the orientation alone.
    if (m[2] & 0x80) r.orientation = m[2] & 0x7F;
    if (full_record) r.level = count == 8 ? 0 : m[8];
}

// The record is taken by value because the conversion works in place. One call converts both
// texts, bytes 2 to 31, and leaves the tooth bytes out; a null converter means the texts are
// copied as stored.
void ApplyModelRecord(Record32 m, RadioInfo& r, CodePageConverter oem_to_ansi) {
    r.tooth[0] = static_cast<char>(m[0]);
    r.tooth[1] = static_cast<char>(m[1]);
    r.tooth_end = 0;
    if (oem_to_ansi) oem_to_ansi(m.data() + 2, 30);
    std::memcpy(r.text1, m.data() + 2, 15);
    std::memcpy(r.text2, m.data() + 17, 15);
}

// The drawings block: its signature, the object count, then objects that
// each begin with their own size. Reading stops at the first object that
// cannot be read or does not fit in the block.
void ReadFreeDrawBlock(ByteSource& file, std::uint64_t at, std::uint64_t length, RadioInfo& r,
                       std::vector<std::vector<std::uint8_t>>& drawings) {
    std::uint8_t head[kFreeDrawHeader];
    if (file.read_at(at, std::span(head, 16)) != 16 ||
        std::memcmp(head, kFreeDrawSignature, 16) != 0)
        return;
    // From here on the signature has matched, so a count that cannot be read leaves 0 rather than
    // the record's earlier value.
    r.annotation_count = 0;
    if (file.read_at(at + 16, std::span(head + 16, 2)) != 2) return;
    r.annotation_count = load_le16(head + 16);
    std::uint64_t total = kFreeDrawHeader;
    std::uint64_t pos = at + kFreeDrawHeader;
    for (unsigned i = 0; i < r.annotation_count; ++i) {
        std::uint8_t size_bytes[4];
        if (file.read_at(pos, size_bytes) != 4) return;
        const std::uint32_t s = load_le32(size_bytes);
        // The minimum of 18 bytes makes byte 17 below exist and keeps the loop moving forward.
        // Sums are 64-bit, so a huge size cannot wrap, and the file size is checked before memory
        // is taken. In a block of 100 bytes, objects of 40 and 50 give 18 + 40 = 58, then 108, so
        // the second is dropped while the stored count stays 2.
        if (s < kFreeDrawHeader || total + s > length || pos + s > file.size()) return;
        std::vector<std::uint8_t> object(s);
        if (file.read_at(pos, object) != s) return;
        object[17] &= 0x7F; // the viewer's flag in the word at byte 16
        drawings.push_back(std::move(object));
        total += s;
        pos += s;
    }
}

bool ReadRadioInfo(ByteSource& file, RadioInfo& r, bool full_record, CodePageConverter oem_to_ansi,
                   std::vector<std::vector<std::uint8_t>>& drawings) {
    if (!radio_info::has_signature(r)) return false;
    std::vector<TiffEntry> entries;
    if (!ReadFirstDirectoryEntriesLe(file, entries) || entries.empty()) return false;

    bool rgb = false;
    // The offset and the length come from separate entries in whatever order, so both are
    // remembered until the loop ends. The pointers stay valid because the vector is not changed
    // after it is read.
    const TiffEntry* free_offsets = nullptr;
    const TiffEntry* free_counts = nullptr;
    for (const TiffEntry& e : entries) {
        switch (e.tag) {
        case kTagImageWidth:
            r.width = e.low16();
            r.kind = RadioKindForWidth(r.width);
            break;
        case kTagImageLength:
            r.height = e.low16() == 479 ? 480 : e.low16();
            break;
        case kTagCompression:
            r.compression = static_cast<std::int16_t>(e.low16());
            break;
        case kTagPhotometric:
            rgb = e.low16() == 2;
            break;
        case kTagMake:
            if (e.value32() != 0) take_make(file, e, r, full_record);
            break;
        case kTagModel:
            if (e.value32() != 0) take_model(file, e, r, oem_to_ansi);
            break;
        case kTagFreeOffsets:
            free_offsets = &e;
            break;
        case kTagFreeByteCounts:
            free_counts = &e;
            break;
        default:
            break;
        }
    }
    // With a count of 1 the entry holds the offset or the length itself, which is what the call
    // below needs.
    if (free_offsets && free_counts && free_offsets->value32() != 0 &&
        free_counts->value32() != 0 && free_offsets->count == 1 && free_counts->count == 1)
        ReadFreeDrawBlock(file, free_offsets->value32(), free_counts->value32(), r, drawings);
    // Set after the loop, because a width entry following the photometric one would otherwise
    // overwrite the kind.
    if (rgb) r.kind = radio_info::kKindVideoStill;
    return true;
}

bool ReadTiffMakeRecord(ByteSource& file, Record32& make) {
    make.fill(0);
    std::vector<TiffEntry> entries;
    if (!ReadFirstDirectoryEntriesLe(file, entries)) return false;
    for (const TiffEntry& e : entries) {
        // The first Make entry with a non-zero offset settles the result, even if its record
        // cannot be read.
        if (e.tag == kTagMake && e.value32() != 0) return read_make_record(file, e, make);
    }
    return false;
}

void FillOldFormatInfo(RadioInfo& r, unsigned width, unsigned height, const char tooth[2]) {
    // Widened before the kind is chosen, so 150 counts as 160 and gets kind 2. This rule differs
    // from RadioKindForWidth, which gives 1 for 160 and 0 for 80; the two are not interchangeable.
    if (width == 150) width = 160;
    r.width = static_cast<std::uint16_t>(width);
    r.height = static_cast<std::uint16_t>(height);
    r.kind = width < 160 ? 1 : 2;
    r.tooth[0] = tooth[0];
    r.tooth[1] = tooth[1];
    r.tooth_end = 0;
    std::memset(r.text1, ' ', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    if (r.image_marker == radio_info::kBitmapMarker) {
        r.contrast = 0;
        r.brightness = 0;
    }
    r.display_flags = 0;
    r.gamma = 100;
    r.archived = 0;
    r.compression = 1;
}

} // namespace radfiles
