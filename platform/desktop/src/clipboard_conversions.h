// The formats the clipboard makes from one another: the three text formats
// (Windows-1252, code page 850, UTF-16), and CF_BITMAP from and to CF_DIB
// (a bitmap handle cannot leave its process: the desktop keeps its DIB).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win/gdi.h"

namespace zw::desktop {

bool is_text_format(std::uint32_t format);
// The bytes of a text format (with its terminator) from another's bytes.
std::vector<std::uint8_t> convert_text(std::uint32_t from, std::span<const std::uint8_t> bytes,
                                       std::uint32_t to);

// A packed DIB of a bitmap, at the bitmap's own depth; nullopt for a handle
// that is no bitmap.
std::optional<std::vector<std::uint8_t>> dib_of_bitmap(HBITMAP bitmap);
// A bitmap of the screen's kind from a packed DIB; NULL for bytes that are
// no well-formed packed DIB.
HBITMAP bitmap_of_dib(std::span<const std::uint8_t> dib);

} // namespace zw::desktop
