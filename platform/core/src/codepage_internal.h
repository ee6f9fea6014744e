// Decoding and encoding steps shared by the code-page conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zw::utf {

struct Decoded {
    char32_t c;  // U+FFFD when invalid
    bool valid;
};

// Decode one character at s[i] and advance i past it (past the longest
// invalid prefix when the bytes do not form a character).
Decoded decode_utf8(std::string_view s, std::size_t& i);
Decoded decode_utf16(std::u16string_view s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);
void append_utf16(std::u16string& out, char32_t c);

// The byte of `c` in code page 1252 or 850, with a best-fit stand-in when
// allowed; -1 when there is none.
int to_single_byte(unsigned code_page, char32_t c, bool use_best_fit);

}  // namespace zw::utf
