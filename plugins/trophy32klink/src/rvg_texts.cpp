/*
 * Turns raw record and table bytes into the text pieces of a display command. Both builders read
 * through byte_at, which gives 0 past the end, so short or empty input still yields the full
 * number of fields or characters. Record texts also pass through CommandSafeText, which keeps a
 * bar inside them from being taken for a separator. Nothing is kept between calls.
 */
#include "rvg_texts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "radio_info.h"

namespace trophy32klink {
namespace {

// The record is read by byte offset, not through a RadioInfo object, so a changed struct layout
// must stop the build instead of shifting the fields.
static_assert(sizeof(RadioInfo) == radio_info::kSize);
static_assert(offsetof(RadioInfo, base_name) == 4 && offsetof(RadioInfo, date) == 15);
static_assert(offsetof(RadioInfo, text1) == 47 && offsetof(RadioInfo, text2) == 62);
static_assert(offsetof(RadioInfo, width) == 35 && offsetof(RadioInfo, height) == 37);

// Offsets of the two values the monitor takes from the exposure area.
constexpr std::size_t kValue184 = 184;
constexpr std::size_t kValue186 = 186;
// The tooth digits: two characters and the zero byte after them.
constexpr std::size_t kTooth = 1;
// Offsets 1 to 3, which end just before base_name at 4.
constexpr std::size_t kToothLength = 3;

BYTE byte_at(std::span<const BYTE> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}

// Low byte first: the bytes 00 80 make 0x8000, which comes out as -32768.
long signed16_at(std::span<const BYTE> bytes, std::size_t offset) {
    const auto value = static_cast<std::uint16_t>(byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8);
    return static_cast<std::int16_t>(value);
}

// The text of a field of `length` bytes: up to its zero byte, at most the field.
std::string field_text(std::span<const BYTE> bytes, std::size_t offset, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const BYTE c = byte_at(bytes, offset + i);
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return CommandSafeText(text);
}

// "%lx" of a value as a 32-bit quantity.
std::string hex(long value) {
    char text[16];
    // The mask keeps a negative value to eight digits even where long has 64 bits: -1 gives
    // "ffffffff".
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
    return text;
}

} // namespace

std::string CommandSafeText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (c == '|') c = ' ';
    return safe;
}

std::string RadioInfoText(std::span<const BYTE> record) {
    // Through int8_t a kind of 0x80 becomes -128 and is written as "ffffff80".
    const long kind = static_cast<std::int8_t>(byte_at(record, offsetof(RadioInfo, kind)));
    std::string text = hex(kind) + '|' + hex(signed16_at(record, offsetof(RadioInfo, width))) + '|' +
                       hex(signed16_at(record, offsetof(RadioInfo, height)));
    text += '|' + field_text(record, offsetof(RadioInfo, base_name), sizeof(RadioInfo::base_name));
    text += '|' + field_text(record, offsetof(RadioInfo, date), sizeof(RadioInfo::date));
    text += '|' + field_text(record, kTooth, kToothLength);
    text += '|' + field_text(record, offsetof(RadioInfo, text1), sizeof(RadioInfo::text1));
    text += '|' + field_text(record, offsetof(RadioInfo, text2), sizeof(RadioInfo::text2));
    text += '|' + hex(signed16_at(record, kValue184));
    text += '|' + hex(signed16_at(record, kValue186));
    return text;
}

std::string LutNibbleText(std::span<const BYTE> table) {
    std::string text(512, '0');
    for (std::size_t i = 0; i < 256; ++i) {
        // 0x5A gives ":5": low nibble 10 is '0' + 10, then 5. The highest character is '?', so a
        // table can never contain the '|' separator.
        const BYTE b = byte_at(table, i);
        text[2 * i] = static_cast<char>('0' + (b & 15));
        text[2 * i + 1] = static_cast<char>('0' + (b >> 4));
    }
    return text;
}

} // namespace trophy32klink
