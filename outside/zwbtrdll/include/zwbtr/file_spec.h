// The description of a record-manager file (record length, page size,
// flags, keys): the data buffer of create and of stat. 16 bytes of file
// fields, then one 16-byte key description per key; integers little-endian, unlisted bytes zero.
//
//   0 record length u16 (the fixed part for variable-length files)
//   2 page size u16
//   4 number of keys u16
//   6 record count u32 (stat fills it)
//  10 file flags u16 (1 = variable-length records)
//  12 two reserved bytes
//  14 preallocation u16
//  16 per key: +0 position u16 (1-based), +2 length u16, +4 flags u16, +6..+15 zero
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zwbtr {

namespace key_flag {
inline constexpr std::uint16_t kDuplicates = 1;
inline constexpr std::uint16_t kModifiable = 2;
inline constexpr std::uint16_t kBinary = 4;
inline constexpr std::uint16_t kKnown = kDuplicates | kModifiable | kBinary;
} // namespace key_flag

namespace file_flag {
inline constexpr std::uint16_t kVariableLength = 1;
}

struct KeySpec {
    std::uint16_t position = 0; // 1-based, as the record manager counts
    std::uint16_t length = 0;
    std::uint16_t flags = 0;

    bool duplicates() const { return flags & key_flag::kDuplicates; }
    bool modifiable() const { return flags & key_flag::kModifiable; }
    bool binary() const { return flags & key_flag::kBinary; }
    std::size_t offset() const { return position - 1u; }
    std::size_t end() const { return offset() + length; }
    bool operator==(const KeySpec&) const = default;
};

struct FileSpec {
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kKeySpecSize = 16;
    static constexpr std::size_t kMaxKeys = 119;

    std::uint16_t record_length = 0;
    std::uint16_t page_size = 0;
    std::uint32_t record_count = 0;
    std::uint16_t file_flags = 0;
    std::uint16_t preallocation = 0;
    std::vector<KeySpec> keys;

    bool variable_length() const { return file_flags & file_flag::kVariableLength; }
    std::size_t byte_size() const { return kHeaderSize + kKeySpecSize * keys.size(); }

    // Reads a file description; false when the bytes do not hold the header
    // and every key description it announces (the key count is capped).
    static bool read(std::span<const std::uint8_t> bytes, FileSpec& out);
    // Writes byte_size() bytes; out must hold them.
    void write(std::span<std::uint8_t> out) const;

    bool operator==(const FileSpec&) const = default;
};

} // namespace zwbtr
