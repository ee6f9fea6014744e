/*
 * Turns a command text into checked records and a display record back into text. SplitCommand cuts
 * the text into words, and the two Read functions take those words by position, using HexField and
 * DecodeLutNibbles for the fields. They answer nullopt unless the word count, the command word and
 * each number and table are valid, so a caller never gets a half-filled record. No state is kept
 * between calls.
 */
#include "rvg32016/monitor_command.h"

#include <cstdio>

namespace rvg32016 {

// Gives at least one word: an empty text yields one empty word, and a separator at the end yields
// an empty last word.
std::vector<std::string> SplitCommand(std::string_view text, char separator) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return words;
        start = end + 1;
    }
}

std::optional<std::uint32_t> HexField(std::string_view text) {
    // Eight digits fill exactly 32 bits; a ninth would push the first one out of value unnoticed.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::array<std::uint8_t, 256>> DecodeLutNibbles(std::string_view text) {
    if (text.size() != 512) return std::nullopt;
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < 256; ++i) {
        const auto low = static_cast<unsigned char>(text[2 * i]);
        const auto high = static_cast<unsigned char>(text[2 * i + 1]);
        if (low < 0x30 || low > 0x3F || high < 0x30 || high > 0x3F) return std::nullopt;
        // The low nibble comes first: the pair "5:" is 5 and 10, giving 0xA5, or 165.
        table[i] = static_cast<std::uint8_t>((low - 0x30) | (high - 0x30) << 4);
    }
    return table;
}

std::optional<DisplayCommand> ReadDisplayCommand(const std::vector<std::string>& words) {
    // word, 4 numbers, 10 record fields, the table, the last value
    if (words.size() != 17) return std::nullopt;
    if (words[0] != "DisplayImage" && words[0] != "DisplayDIBImage") return std::nullopt;
    DisplayCommand c;
    c.word = words[0];
    const auto mode = HexField(words[1]), f252 = HexField(words[2]), f256 = HexField(words[3]),
               f260 = HexField(words[4]), last = HexField(words[16]);
    const auto table = DecodeLutNibbles(words[15]);
    if (!mode || !f252 || !f256 || !f260 || !last || !table) return std::nullopt;
    c.mode = *mode;
    c.field252 = *f252;
    c.field256 = *f256;
    c.field260 = *f260;
    c.last = *last;
    c.table = *table;
    // The record's fields are taken as they are, unchecked; empty ones are allowed.
    for (std::size_t i = 0; i < 10; ++i) c.record[i] = words[5 + i];
    return c;
}

std::optional<SheetSlotCommand> ReadSheetSlotCommand(const std::vector<std::string>& words) {
    if (words.size() != 3 || words[0] != "AddDibToStatus") return std::nullopt;
    const auto slot = HexField(words[1]);
    const auto table = DecodeLutNibbles(words[2]);
    if (!slot || !table) return std::nullopt;
    // The 32 bits are reread as signed, so "ffffffff" becomes slot -1. The range of slots is not
    // checked here.
    return SheetSlotCommand{static_cast<std::int32_t>(*slot), *table};
}

std::string DisplayFileText(const DisplayCommand& c) {
    // With the longer command word and five eight-digit values the text takes 106 characters, so
    // 160 is enough for what ReadDisplayCommand accepts. The record's fields have no length limit
    // and are therefore appended to the string instead.
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  "command=%s\nmode=%x\nfield252=%x\nfield256=%x\nfield260=%x\nlast=%x\n",
                  c.word.c_str(), c.mode, c.field252, c.field256, c.field260, c.last);
    std::string text = numbers;
    for (std::size_t i = 0; i < c.record.size(); ++i)
        text += "record" + std::to_string(i + 1) + "=" + c.record[i] + "\n";
    text += "table=";
    for (std::size_t i = 0; i < c.table.size(); ++i)
        text += (i ? " " : "") + std::to_string(c.table[i]);
    return text + "\n";
}

} // namespace rvg32016
