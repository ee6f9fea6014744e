/*
 * Writes the clipboard's index as a flat record and reads it back. Decoding is strict: a wrong
 * magic or version, too many entries, a repeated format or a wrong length rejects the whole index,
 * so a caller gets a complete one or none.
 */
#include "clipboard_index.h"

#include <algorithm>

#include "byte_io.h"

namespace zw::desktop {

namespace {

constexpr std::uint32_t kMagic = 0x4243575A; // "ZWCB"
constexpr std::uint16_t kVersion = 1;

} // namespace

// The pointer leads into entries and is good only until that vector changes.
const ClipboardEntry* ClipboardIndex::find(std::uint32_t format) const {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const ClipboardEntry& e) { return e.format == format; });
    return it == entries.end() ? nullptr : &*it;
}

std::vector<std::uint8_t> encode_clipboard_index(const ClipboardIndex& index) {
    ByteWriter w;
    w.u32(kMagic);                                           // magic
    w.u16(kVersion);                                         // version
    // Narrowed to 16 bits; an index of more than kMaxClipboardFormats entries would be refused on
    // decoding.
    w.u16(static_cast<std::uint16_t>(index.entries.size())); // count
    w.u32(index.sequence);                                   // sequence
    w.u32(index.owner);                                      // owner
    for (const auto& e : index.entries) {
        w.u32(e.format); // format
        w.u32(e.flags);  // flags
        w.u64(e.size);   // size
    }
    return std::move(w.out());
}

std::optional<ClipboardIndex> decode_clipboard_index(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    std::uint32_t magic = 0;
    std::uint16_t version = 0, count = 0;
    ClipboardIndex index;
    // Each value is tested only after its read succeeded, in the order encode_clipboard_index
    // writes them.
    if (!in.u32(magic) || magic != kMagic || !in.u16(version) || version != kVersion ||
        !in.u16(count) || count > kMaxClipboardFormats || !in.u32(index.sequence) ||
        !in.u32(index.owner))
        return std::nullopt;
    for (std::uint16_t i = 0; i < count; ++i) {
        ClipboardEntry e;
        if (!in.u32(e.format) || !in.u32(e.flags) || !in.u64(e.size)) return std::nullopt;
        if (e.format == 0 || index.find(e.format)) return std::nullopt;
        index.entries.push_back(e);
    }
    // Two entries make exactly 16 + 2 * 16 = 48 bytes; a 49th is an error.
    if (in.remaining() != 0) return std::nullopt;
    return index;
}

} // namespace zw::desktop
