// Values typed on btrtool's command line: numbers, hexadecimal bytes, text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace btrtool {

// "#123" a 4-byte little-endian integer ("#123/2" a 2-byte one),
// "x:0A0B" bytes, anything else its text as it stands (Windows-1252).
std::optional<std::vector<std::uint8_t>> parse_value(std::string_view text);

std::string to_hex(std::span<const std::uint8_t> bytes);
std::optional<long long> parse_number(std::string_view text);

} // namespace btrtool
