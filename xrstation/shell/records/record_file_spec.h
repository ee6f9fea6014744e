// The description of a record-manager file as the create operation takes it
// and the stat operation gives it back: 176 bytes, 16 of file fields and one
// 16-byte description per key, integers little-endian, unlisted bytes zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "zwbtrdll.h"

// Key flags of a key description.
inline constexpr std::uint16_t kKeyDuplicates = 1;
inline constexpr std::uint16_t kKeyModifiable = 2;
inline constexpr std::uint16_t kKeyBinary = 4;
// File flags.
inline constexpr std::uint16_t kFileVariableLength = 1;

#pragma pack(push, 1)
struct RecordKeySpec {
    std::uint16_t position; // 1-based, as the record manager counts
    std::uint16_t length;
    std::uint16_t flags;
    std::uint8_t reserved[10];
};

struct RecordFileSpec {
    std::uint16_t record_length;
    std::uint16_t page_size;
    std::uint16_t key_count;
    std::uint32_t record_count; // filled by stat
    std::uint16_t file_flags;
    std::uint8_t reserved[2];
    std::uint16_t preallocation;
    RecordKeySpec keys[10];
};
#pragma pack(pop)

static_assert(sizeof(RecordKeySpec) == 16);
static_assert(offsetof(RecordKeySpec, position) == 0);
static_assert(offsetof(RecordKeySpec, length) == 2);
static_assert(offsetof(RecordKeySpec, flags) == 4);
static_assert(offsetof(RecordKeySpec, reserved) == 6);
static_assert(sizeof(RecordFileSpec) == zwbtrdll::kFileSpecSize);
static_assert(offsetof(RecordFileSpec, record_length) == 0);
static_assert(offsetof(RecordFileSpec, page_size) == 2);
static_assert(offsetof(RecordFileSpec, key_count) == 4);
static_assert(offsetof(RecordFileSpec, record_count) == 6);
static_assert(offsetof(RecordFileSpec, file_flags) == 10);
static_assert(offsetof(RecordFileSpec, reserved) == 12);
static_assert(offsetof(RecordFileSpec, preallocation) == 14);
static_assert(offsetof(RecordFileSpec, keys) == 16);

struct KeyDescription {
    std::uint16_t position, length, flags;
};

constexpr RecordFileSpec MakeFileSpec(std::uint16_t record_length, std::uint16_t page_size,
                                      std::uint16_t file_flags,
                                      std::initializer_list<KeyDescription> keys) {
    RecordFileSpec spec{};
    spec.record_length = record_length;
    spec.page_size = page_size;
    spec.file_flags = file_flags;
    for (const KeyDescription& k : keys) {
        RecordKeySpec& out = spec.keys[spec.key_count++];
        out.position = k.position;
        out.length = k.length;
        out.flags = k.flags;
    }
    return spec;
}
