// The settings block of the printer devices: its private part, and reading
// a caller's block within the bytes the caller owns.
#pragma once

#include <cstdint>
#include <span>

#include "win/devmode.h"
#include "zw/printing.h"

namespace zw::printing {

inline constexpr std::size_t kTargetChars = 260;

#pragma pack(push, 1)
// Follows the public part in every block the devices hand out.
struct PrivateSettings {
    char signature[4]; // "ZWPR"
    WORD version;      // 1
    WORD reserved;
    char target[kTargetChars]; // output target, NUL-terminated; empty: the port
};
#pragma pack(pop)
static_assert(sizeof(PrivateSettings) == 268);

inline constexpr std::size_t kFullBlockSize = sizeof(DEVMODEA) + sizeof(PrivateSettings);
static_assert(kFullBlockSize == 424);

// The bytes of a caller's block that may be read (see settings_of_block).
std::span<const std::uint8_t> readable_block(const void* block);
// How many bytes may be written to a caller's output block: its size for a
// global block, else the full size (the documented contract of the caller).
std::size_t writable_block_size(const void* block);

PrintSettings parse_settings(std::span<const std::uint8_t> bytes);

bool is_known_paper(short code);

} // namespace zw::printing
