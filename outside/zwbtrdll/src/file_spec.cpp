/*
 * Converts a file description to and from packed little-endian bytes: 16 bytes of header, then 16
 * for each key, so three keys take 64 bytes.
 */
#include "zwbtr/file_spec.h"

#include <algorithm>

#include "little_endian.h"

namespace zwbtr {

bool FileSpec::read(std::span<const std::uint8_t> bytes, FileSpec& out) {
    LittleEndianReader r(bytes);
    FileSpec spec;
    std::uint16_t key_count = 0;
    if (!r.u16(spec.record_length) || !r.u16(spec.page_size) || !r.u16(key_count) ||
        !r.u32(spec.record_count) || !r.u16(spec.file_flags) || !r.skip(2) ||
        !r.u16(spec.preallocation)) {
        return false;
    }
    // Checked before the loop, since the count comes from the input itself.
    if (key_count > kMaxKeys) return false;
    for (std::uint16_t k = 0; k < key_count; ++k) {
        KeySpec key;
        if (!r.u16(key.position) || !r.u16(key.length) || !r.u16(key.flags) || !r.skip(10)) {
            return false;
        }
        spec.keys.push_back(key);
    }
    // Assigned only once every key has been read, so a failed read leaves the caller's description
    // as it was. Bytes after the last key are ignored.
    out = std::move(spec);
    return true;
}

void FileSpec::write(std::span<std::uint8_t> out) const {
    // out must hold at least byte_size() bytes; first() requires it and reports nothing.
    LittleEndianWriter w(out.first(byte_size()));
    w.u16(record_length);                           // record length
    w.u16(page_size);                               // page size
    w.u16(static_cast<std::uint16_t>(keys.size())); // number of keys
    w.u32(record_count);                            // record count
    w.u16(file_flags);                              // file flags
    w.zeros(2);                                     // reserved
    w.u16(preallocation);                           // preallocation
    for (const KeySpec& key : keys) {
        w.u16(key.position); // key position, 1-based
        w.u16(key.length);   // key length
        w.u16(key.flags);    // key flags
        w.zeros(10);         // unused
    }
}

} // namespace zwbtr
