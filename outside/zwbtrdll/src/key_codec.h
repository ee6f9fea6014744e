// The stored form of a key value. The store compares stored keys as unsigned
// bytes, which is already the order of string keys; a binary key is a
// little-endian unsigned integer, so its bytes are stored reversed (most
// significant first) and 256 sorts after 255.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zwbtr/file_spec.h"

namespace zwbtr {

// value holds key.length bytes as they stand in a record or a key buffer.
void encode_key(const KeySpec& key, const std::uint8_t* value, std::vector<std::uint8_t>& out);

// The key's bytes inside a record; the record must hold key.end() bytes.
inline const std::uint8_t* key_in_record(const KeySpec& key, std::span<const std::uint8_t> record) {
    return record.data() + key.offset();
}

} // namespace zwbtr
