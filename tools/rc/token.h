// Tokens of resource scripts and the headers they include.
#pragma once

#include <cstdint>
#include <string>

#include "rc_error.h"

namespace zw::rc {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // identifier, punctuation, or the literal as written
    std::uint32_t number = 0;
    bool long_suffix = false; // 123L: a 32-bit value in RCDATA and VALUE
    // Strings: `bytes` holds Windows-1252 bytes of a narrow string; `wide`
    // the UTF-16 units of an L"..." string.
    bool wide = false;
    std::string bytes;
    std::u16string units;
    bool line_start = false;   // first token of its line (directives)
    bool space_before = false; // blanks or a comment came before it
    SourcePlace place;

    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
    bool punct(std::string_view t) const { return is(TokenKind::Punct, t); }
};

} // namespace zw::rc
