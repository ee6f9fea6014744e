/*
 * Turns one command text into a selecting word and its numbers. ReadHostCommand cuts the text at
 * kCommandLength, then at an embedded zero, and walks the rest word by word; hex_number converts
 * each word after the first.
 */
#include "host_command.h"

namespace trophypcihost {
namespace {

// The leading hexadecimal digits of a word, as strtoul reads them (at most
// 32 bits kept); 0 when it starts with none.
std::uint32_t hex_number(std::string_view word) {
    std::uint32_t value = 0;
    for (char c : word) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        // From the ninth digit on, the oldest is shifted out: 123456789 gives 0x23456789.
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

} // namespace

HostCommand ReadHostCommand(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kCommandLength));
    if (const auto end = text.find('\0'); end != std::string_view::npos) text = text.substr(0, end);
    HostCommand command;
    bool first = true;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Trailing blanks end the loop here, so they don't add an empty word that would count as a
        // number 0.
        if (i >= text.size()) break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        const std::string_view word = text.substr(start, i - start);
        if (first) command.word = std::string(word);
        else command.numbers.push_back(hex_number(word));
        first = false;
    }
    return command;
}

} // namespace trophypcihost
