/*
 * Turns a TIFF directory into the plain fields the strip readers work from, in either byte order.
 * The header gives the byte order and the first directory's offset; the entries are then read in
 * one block, and a pass over them fills the fields, following offsets for values too long for an
 * entry. Values that depend on several tags are worked out after that pass. Strip tables are not
 * loaded with the directory: their offsets, types and byte order are kept in the fields, and
 * ReadStripTables uses these later, so it needs fields that ReadTiffDirectory has filled.
 */
#include "tiff_directory.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "radio_tiff.h"

namespace radfiles {

namespace {

// Fields of numbers read at an offset, in the file's byte order.
class FileNumbers {
  public:
    // Keeps a reference, so the file must outlive this object.
    FileNumbers(ByteSource& file, bool big_endian) : file_(file), big_(big_endian) {}

    bool u16(std::uint64_t at, std::uint16_t& v) {
        std::uint8_t b[2];
        if (file_.read_at(at, b) != 2) return false;
        v = big_ ? load_be16(b) : load_le16(b);
        return true;
    }
    bool u32(std::uint64_t at, std::uint32_t& v) {
        std::uint8_t b[4];
        if (file_.read_at(at, b) != 4) return false;
        v = big_ ? load_be32(b) : load_le32(b);
        return true;
    }
    // A run of SHORT or LONG values, widened to 32 bits.
    bool values(std::uint64_t at, std::uint16_t type, std::span<std::uint32_t> out) {
        // Any type but SHORT is read as 4-byte values.
        const unsigned size = type == kTypeShort ? 2 : 4;
        std::vector<std::uint8_t> raw(out.size() * size);
        if (file_.read_at(at, raw) != raw.size()) return false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint8_t* p = raw.data() + i * size;
            out[i] = size == 2 ? (big_ ? load_be16(p) : load_le16(p))
                               : (big_ ? load_be32(p) : load_le32(p));
        }
        return true;
    }

  private:
    ByteSource& file_;
    bool big_;
};

// A 16-bit field that some writers leave in the upper half of the value.
std::uint16_t low_or_high16(const TiffEntry& e) {
    return e.low16() != 0 ? e.low16() : e.high16();
}

bool read_entries(ByteSource& file, std::uint64_t at, unsigned count, bool big_endian,
                  std::vector<TiffEntry>& entries) {
    // An entry takes 12 bytes. The block is read whole before the vector is touched, so a short
    // read leaves the caller's entries as they were.
    std::vector<std::uint8_t> raw(std::size_t(count) * 12);
    if (file.read_at(at, raw) != raw.size()) return false;
    entries.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        entries[i] = parse_entry_le(raw.data() + i * 12);
        if (big_endian) SwapIfdEntry(entries[i]);
    }
    return true;
}

// With a count of 3 the entry holds an offset, as three SHORTs take 6 bytes and an entry has room
// for 4. The three are summed: 8 + 8 + 8 gives 24 and 5 + 6 + 5 gives 16, while another sum or a
// failed read gives 0. With a different count the entry's own low half is the depth.
void take_bits_per_sample(FileNumbers& numbers, const TiffEntry& e, TiffReadFields& f) {
    if (e.count != 3) {
        f.bits_per_sample = e.low16();
        return;
    }
    std::uint32_t v[3];
    std::uint16_t type = e.type == kTypeLong ? kTypeLong : kTypeShort;
    if (!numbers.values(e.value32(), type, v)) {
        f.bits_per_sample = 0;
        return;
    }
    std::uint32_t sum = v[0] + v[1] + v[2];
    f.bits_per_sample = (sum == 16 || sum == 24) ? static_cast<std::uint16_t>(sum) : 0;
}

// The colour map holds count / 3 values per channel; more than 256 per
// channel cannot index 8-bit pixels and are dropped.
void take_colour_map(ByteSource& file, bool big_endian, const TiffEntry& e, TiffReadFields& f) {
    const std::uint32_t per_channel = e.count / 3;
    const std::uint32_t kept = std::min<std::uint32_t>(per_channel, 256);
    if (kept == 0) return;
    std::vector<std::uint8_t> raw(std::size_t(kept) * 2);
    for (int c = 0; c < 3; ++c) {
        // Channels lie per_channel values apart in the file even when fewer are kept: with a count
        // of 768, green starts 512 bytes after red and blue 1024.
        std::uint64_t at = std::uint64_t(e.value32()) + std::uint64_t(c) * per_channel * 2;
        std::size_t got = file.read_at(at, raw);
        // After a short read the complete values are still taken; an odd last byte is left out and
        // the remaining colours stay 0.
        for (std::size_t i = 0; i + 1 < got; i += 2)
            f.colour_map[c][i / 2] = big_endian ? raw[i] : raw[i + 1]; // the high byte
    }
}

} // namespace

std::uint32_t ResolutionPerMetre(std::uint32_t numerator, std::uint32_t denominator,
                                 std::uint32_t unit) {
    if (numerator == 0 || denominator == 0) return 0;
    // Multiplying in 64 bits before dividing keeps the precision and cannot overflow: 300 per inch
    // is 3000000 / 254, cut to 11811 per metre.
    std::uint64_t v;
    if (unit == 2)
        v = std::uint64_t(numerator) * 10000 / 254 / denominator;
    else if (unit == 3)
        v = std::uint64_t(numerator) * 100 / denominator;
    else
        return 0;
    // The bitmap header holds a signed 32-bit count.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

bool ReadTiffDirectory(ByteSource& file, TiffReadFields& f, bool thumbnail) {
    f = TiffReadFields{};
    std::uint8_t header[8];
    if (file.read_at(0, header) != 8) return false;
    // A header that does not begin with MM is taken as little-endian.
    const bool big = header[0] == 'M' && header[1] == 'M';
    f.big_endian = big;
    FileNumbers numbers(file, big);
    const std::uint32_t first_ifd = big ? load_be32(header + 4) : load_le32(header + 4);

    std::uint16_t count;
    if (!numbers.u16(first_ifd, count) || count < 1 || count > kMaxDirectoryEntries) return false;
    std::uint64_t entries_at = std::uint64_t(first_ifd) + 2;
    unsigned entry_count = count;
    bool first = true;
    // The offset of the next directory follows the last entry: with 10 entries starting at byte 10
    // it stands at byte 130. An offset of 0 means there is no second directory, and the first one
    // is used.
    if (thumbnail) {
        std::uint32_t next;
        if (!numbers.u32(entries_at + 12ull * count, next)) return false;
        if (next != 0) {
            std::uint16_t second;
            if (!numbers.u16(next, second) || second > kMaxDirectoryEntries) return false;
            entries_at = std::uint64_t(next) + 2;
            entry_count = second;
            first = false;
        }
    }
    std::vector<TiffEntry> entries;
    if (!read_entries(file, entries_at, entry_count, big, entries)) return false;

    // Collected here and converted after the loop, because the unit (296) comes after both
    // resolutions (282, 283) in a directory sorted by tag.
    std::uint32_t xn = 0, xd = 0, yn = 0, yd = 0, unit = 0;
    // Points into entries, which must not be resized while this is in use.
    const TiffEntry* make = nullptr;
    for (const TiffEntry& e : entries) {
        switch (e.tag) {
        case 256:
            f.width = low_or_high16(e);
            break;
        case 257:
            f.height = low_or_high16(e);
            break;
        case 259:
            f.compression = low_or_high16(e);
            break;
        case 262:
            f.photometric = low_or_high16(e);
            break;
        case 513:
            f.jpeg_offset = e.value32();
            break;
        case 273:
            // The entry's count is the number of strips. Its value is the lone strip's offset or
            // the place of a table, which the type kept here tells how to read.
            f.strip_count = static_cast<std::uint16_t>(e.count);
            f.strip_offsets = e.value32();
            f.strip_offsets_type = e.type;
            break;
        case 278:
            // A RowsPerStrip of 0xFFFFFFFF becomes 65535, which is still at least any 16-bit
            // height, so StripPlan cuts it to the height.
            f.rows_per_strip = e.low16();
            break;
        case 279:
            f.strip_byte_counts = e.value32();
            f.strip_counts_type = e.type;
            f.strip_counts_count = e.count;
            break;
        case 317:
            f.predictor = e.value32();
            break;
        case 258:
            take_bits_per_sample(numbers, e, f);
            break;
        case 282:
            // A resolution is two LONGs, numerator then denominator. If either cannot be read both
            // become 0, which drops the resolution without failing the directory.
            if (!numbers.u32(e.value32(), xn) || !numbers.u32(std::uint64_t(e.value32()) + 4, xd))
                xn = xd = 0;
            break;
        case 283:
            if (!numbers.u32(e.value32(), yn) || !numbers.u32(std::uint64_t(e.value32()) + 4, yd))
                yn = yd = 0;
            break;
        case 296:
            // Without a usable unit this stays 0, and ResolutionPerMetre then gives 0.
            if (e.type == kTypeLong)
                unit = e.value32();
            else if (e.type == kTypeShort)
                unit = e.low16();
            break;
        case 320:
            take_colour_map(file, big, e, f);
            break;
        case 271:
            make = &e;
            break;
        default:
            break;
        }
    }
    // Both axes must be present, or neither is set.
    if (xn && xd && yn && yd) {
        f.x_resolution = ResolutionPerMetre(xn, xd, unit);
        f.y_resolution = ResolutionPerMetre(yn, yd, unit);
    }
    // A missing byte count is taken as the unpacked size at one byte per sample: 100 by 50 pixels
    // give 5000, or 15000 for RGB (photometric 2).
    if (f.width && f.height && f.strip_byte_counts == 0)
        f.strip_byte_counts = std::uint32_t(f.width) * f.height * (f.photometric == 2 ? 3 : 1);
    if (f.rows_per_strip == 0) f.rows_per_strip = f.height;

    // A radiograph whose display flags ask for a half turn is read turned.
    if (!big && first && make) {
        // The entry's value is the offset of the record. A failed read only leaves the image
        // unturned.
        std::uint8_t rec[8];
        if (file.read_at(make->value32(), rec) == 8 && MakeRecordAsksHalfTurn(rec)) f.turned = 1;
    }
    return true;
}

bool ReadFirstDirectoryEntriesLe(ByteSource& file, std::vector<TiffEntry>& entries) {
    entries.clear();
    std::uint8_t b[4];
    if (file.read_at(4, b) != 4) return false;
    // The offset is taken out of b before the next read reuses its first two bytes for the entry
    // count.
    const std::uint32_t ifd = load_le32(b);
    if (file.read_at(ifd, std::span(b, 2)) != 2) return false;
    const unsigned count = load_le16(b);
    if (count > kMaxDirectoryEntries) return false;
    return read_entries(file, std::uint64_t(ifd) + 2, count, false, entries);
}

bool ReadStripTables(ByteSource& file, const TiffReadFields& f, std::vector<std::uint32_t>& offsets,
                     std::vector<std::uint32_t>& counts) {
    FileNumbers numbers(file, f.big_endian);
    // Both tables are read with the strip count of tag 273; the count of tag 279 is not consulted.
    const std::size_t n = f.strip_count;
    offsets.assign(n, 0);
    counts.assign(n, 0);
    auto read_table = [&](std::uint32_t value, std::uint16_t type, std::span<std::uint32_t> out) {
        if (type != kTypeShort) type = kTypeLong;
        const unsigned size = type == kTypeShort ? 2 : 4;
        // One LONG or up to two SHORTs fit in the entry. The low half comes first: 0x00050003
        // gives 3, then 5.
        if (out.size() * size <= 4) { // the values stand in the entry itself
            std::uint8_t v[4];
            store_le32(v, value);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = size == 2 ? load_le16(v + 2 * i) : value;
            return true;
        }
        return numbers.values(value, type, out);
    };
    return read_table(f.strip_offsets, f.strip_offsets_type, offsets) &&
           read_table(f.strip_byte_counts, f.strip_counts_type, counts);
}

} // namespace radfiles
