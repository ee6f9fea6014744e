// Little-endian field access and the conversion of big-endian ("MM") TIFF
// directory entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace radfiles {

constexpr std::uint16_t Swap16(std::uint16_t v) {
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
constexpr std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

inline std::uint16_t load_le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t load_be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t load_be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
inline void store_le16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void store_le32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// TIFF field types.
enum TiffType : std::uint16_t {
    kTypeByte = 1,
    kTypeAscii = 2,
    kTypeShort = 3,
    kTypeLong = 4,
    kTypeRational = 5,
};

// Bytes of one value of a TIFF field type; 0 for an unknown type.
constexpr unsigned tiff_type_size(std::uint16_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1; // BYTE, ASCII, SBYTE, UNDEFINED
    case 3:
    case 8:
        return 2; // SHORT, SSHORT
    case 4:
    case 9:
    case 11:
        return 4; // LONG, SLONG, FLOAT
    case 5:
    case 10:
    case 12:
        return 8; // RATIONAL, SRATIONAL, DOUBLE
    default:
        return 0;
    }
}

// One 12-byte directory entry as stored: tag, type, count, then a value
// field holding the values when they fit in 4 bytes, else their offset.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint8_t value[4];

    // The value field as a little-endian 32-bit number.
    std::uint32_t value32() const { return load_le32(value); }
    std::uint16_t low16() const { return load_le16(value); }
    std::uint16_t high16() const { return load_le16(value + 2); }
    // True when the values stand in the value field itself.
    bool values_inline() const {
        unsigned size = tiff_type_size(type);
        return size != 0 && std::uint64_t(count) * size <= 4;
    }
};
static_assert(sizeof(TiffEntry) == 12);

// Parses one little-endian entry from 12 bytes.
inline TiffEntry parse_entry_le(const std::uint8_t* p) {
    TiffEntry e;
    e.tag = load_le16(p);
    e.type = load_le16(p + 2);
    e.count = load_le32(p + 4);
    std::memcpy(e.value, p + 8, 4);
    return e;
}

// Converts an entry read from a big-endian file, whose tag, type and count
// were taken as little-endian numbers, so that all its fields read as
// little-endian: values that fit in the value field are swapped one by one
// (SHORT as 16 bits, LONG as 32, bytes left alone), an offset as 32 bits.
void SwapIfdEntry(TiffEntry& e);

// Reverses the order of the bytes, in place.
void ReverseBytes(std::span<std::uint8_t> bytes);

} // namespace radfiles
