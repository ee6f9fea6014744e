/*
 * Reads decimal numbers and up to two colours from settings text with a Scanner that moves forward
 * only. ParseColourSpec alternates between finding the place where a colour may start and reading
 * it there with read_colour, and it writes an output only after a successful read. LeadingInt runs
 * the same scanner for a single signed number and reports how far it got.
 */
#include "colour_spec.h"

#include <cstdint>

namespace uikit32 {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Scanner {
    std::string_view text;
    std::size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }
    char peek() const { return at_end() ? '\0' : text[pos]; }
    bool starts_with(std::string_view s) const { return text.substr(pos).starts_with(s); }

    void skip_blanks() {
        while (!at_end() && is_blank(text[pos])) ++pos;
    }
    // Moves to the next ",", "R" or "0", then over one comma and blanks.
    void to_colour_start() {
        while (!at_end() && text[pos] != ',' && text[pos] != 'R' && text[pos] != '0') ++pos;
        if (peek() == ',') ++pos;
        skip_blanks();
    }
    void to_any_of(std::string_view stops) {
        while (!at_end() && stops.find(text[pos]) == std::string_view::npos) ++pos;
    }
    std::uint32_t unsigned_digits() {
        std::uint32_t v = 0;
        while (!at_end() && is_digit(text[pos]))
            v = v * 10 + static_cast<std::uint32_t>(text[pos++] - '0');
        return v;
    }
    int signed_int() {
        skip_blanks();
        bool negative = false;
        if (peek() == '-' || peek() == '+') negative = text[pos++] == '-';
        auto v = static_cast<std::int64_t>(unsigned_digits());
        return static_cast<int>(negative ? -v : v);
    }
};

// Reads one colour at the scanner; false when the text gives none.
bool read_colour(Scanner& s, COLORREF& out) {
    if (s.starts_with("0x") || s.starts_with("0X")) {
        s.pos += 2;
        std::uint32_t v = 0;
        while (!s.at_end() && hex_value(s.peek()) >= 0)
            v = v * 16 + static_cast<std::uint32_t>(hex_value(s.text[s.pos++]));
        out = v;
        s.to_any_of(",");
        return true;
    }
    if (s.starts_with("RGB(")) {
        s.pos += 4;
        int channel[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // The low byte alone is kept: 256 becomes 0 and -1 becomes 255.
            channel[i] = s.signed_int() & 0xFF;
            s.skip_blanks();
            if (i < 2) {
                // A missing comma ends the channels, so RGB(10) gives 10, 0, 0.
                if (s.peek() != ',') break;
                ++s.pos;
            }
        }
        out = RGB(channel[0], channel[1], channel[2]);
        // Stopping at R as well lets a second RGB( follow without a comma.
        s.to_any_of(",R");
        return true;
    }
    // The scanner does not move off an R that fails to open RGB(, so when this happens to the
    // first colour, the search for the second stops there too and both outputs keep their values.
    if (s.peek() == 'R' || s.at_end()) return false;
    out = s.unsigned_digits();
    return true;
}

} // namespace

int ParseColourSpec(std::string_view text, COLORREF* first, COLORREF* second) {
    Scanner s{text};
    // With ",255,128" this search steps over the comma and 255 is read; the next one starts at the
    // second comma and 128 is read.
    s.to_colour_start();
    if (s.at_end()) return 1;
    COLORREF c = 0;
    if (read_colour(s, c) && first) *first = c;
    s.to_colour_start();
    if (s.at_end()) return 1;
    if (read_colour(s, c) && second) *second = c;
    return 1;
}

int LeadingInt(std::string_view text, std::size_t* used) {
    Scanner s{text};
    int v = s.signed_int();
    // Blanks and the sign count as taken: " 12," gives 12 and 3.
    if (used) *used = s.pos;
    return v;
}

} // namespace uikit32
