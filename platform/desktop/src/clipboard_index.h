// The index of the desktop's clipboard (file "index" of the clipboard
// folder): which formats are there, in the order they were set, who owns
// them and how many changes there have been. Each format's bytes lie in a
// file of their own.
//
//   header  u32 magic "ZWCB", u16 version, u16 count, u32 sequence, u32 owner
//   entry   u32 format, u32 flags, u64 size
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zw::desktop {

struct ClipboardEntry {
    static constexpr std::uint32_t kDelayed = 1;    // promised; the owner renders it on demand
    static constexpr std::uint32_t kFromBitmap = 2; // a CF_BITMAP kept as its packed DIB

    std::uint32_t format = 0;
    std::uint32_t flags = 0;
    std::uint64_t size = 0;
};

struct ClipboardIndex {
    std::uint32_t sequence = 0;
    std::uint32_t owner = 0;
    std::vector<ClipboardEntry> entries;

    const ClipboardEntry* find(std::uint32_t format) const;
};

inline constexpr std::size_t kMaxClipboardFormats = 4096;

std::vector<std::uint8_t> encode_clipboard_index(const ClipboardIndex& index);
std::optional<ClipboardIndex> decode_clipboard_index(std::span<const std::uint8_t> bytes);

} // namespace zw::desktop
