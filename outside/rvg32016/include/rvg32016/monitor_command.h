// Reading the commands the RVG 32000 server receives: "|"-separated words,
// and the display and sheet commands' fields as the unit's monitor takes
// them (the record's ten fields, the 256-byte table from its 512 nibbles).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rvg32016 {

// The words of a command split at every "|" (empty words kept).
std::vector<std::string> SplitCommand(std::string_view text, char separator = '|');

// A "%lx" field as a 32-bit value; nullopt when it is not hexadecimal or
// longer than eight digits.
std::optional<std::uint32_t> HexField(std::string_view text);

// The table from its nibble text: per byte the low nibble, then the high one,
// each '0' + value. nullopt unless exactly 512 characters of 0x30..0x3F.
std::optional<std::array<std::uint8_t, 256>> DecodeLutNibbles(std::string_view text);

// A display command: "DisplayImage" or "DisplayDIBImage", the mode, the
// 32-bit field, the two 16-bit fields, the record's ten fields, the table
// and the last value.
struct DisplayCommand {
    std::string word;
    std::uint32_t mode = 0, field252 = 0, field256 = 0, field260 = 0, last = 0;
    std::array<std::string, 10> record;
    std::array<std::uint8_t, 256> table{};
};
std::optional<DisplayCommand> ReadDisplayCommand(const std::vector<std::string>& words);

// "AddDibToStatus|slot|table".
struct SheetSlotCommand {
    std::int32_t slot = 0;
    std::array<std::uint8_t, 256> table{};
};
std::optional<SheetSlotCommand> ReadSheetSlotCommand(const std::vector<std::string>& words);

// What the monitor files hold, one "key=value" a line.
std::string DisplayFileText(const DisplayCommand& command);

} // namespace rvg32016
