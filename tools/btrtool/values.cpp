/*
 * Turns values typed on the command line into bytes, and bytes into hexadecimal. parse_value picks
 * the form by prefix and uses parse_number both for a number and for its width. Malformed input
 * gives nullopt, which differs from the empty vector that an empty text yields.
 */
#include "values.h"

#include <cstdlib>

namespace btrtool {

std::optional<long long> parse_number(std::string_view text) {
    // Twenty characters are enough for the longest decimal, -9223372036854775808.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    // Base 0 also accepts 0x for hexadecimal and a leading 0 for octal.
    long long v = std::strtoll(s.c_str(), &end, 0);
    if (*end != 0) return std::nullopt;
    return v;
}

std::optional<std::vector<std::uint8_t>> parse_value(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (text.size() > 1 && text[0] == '#') {
        std::string_view number = text.substr(1);
        int width = 4;
        if (auto slash = number.find('/'); slash != std::string_view::npos) {
            auto w = parse_number(number.substr(slash + 1));
            if (!w || *w < 1 || *w > 8) return std::nullopt;
            width = int(*w);
            number = number.substr(0, slash);
        }
        auto v = parse_number(number);
        if (!v) return std::nullopt;
        // Low byte first: #258/2 gives 02 01. Bits above the width are dropped.
        for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(std::uint64_t(*v) >> (8 * i)));
        return bytes;
    }
    if (text.rfind("x:", 0) == 0) {
        text.remove_prefix(2);
        // Digits come in pairs, and x: alone gives an empty value.
        if (text.size() % 2) return std::nullopt;
        for (std::size_t i = 0; i < text.size(); i += 2) {
            auto digit = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            int hi = digit(text[i]), lo = digit(text[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes.push_back(std::uint8_t(hi * 16 + lo));
        }
        return bytes;
    }
    bytes.assign(text.begin(), text.end());
    return bytes;
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace btrtool
