/*
 * Turns script text into a flat list of tokens in one forward pass, without an end marker. The run
 * loop skips blanks and comments, then picks a reader by the first character, and that reader
 * fills in the token and moves the cursor past it. The cursor and the line counter are shared by
 * the methods, so code that consumes a newline must also count it, or later error places are
 * wrong. String contents go through one of two paths: characters are converted to the string's
 * encoding, while numeric escapes are stored raw. Malformed input throws RcError.
 */
#include "lexer.h"

#include <cstdio>

#include "zw/codepage.h"

namespace zw::rc {
namespace {

bool is_ident_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_ident_char(char c) {
    return is_ident_start(c) || (c >= '0' && c <= '9');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Returns -1 for anything that is not a hexadecimal digit, which the digit loops use as their stop
// test.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Lexer {
  public:
    Lexer(std::string_view text, const std::string& file) : s_(text), file_(file) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        // Stays true until the first token of a line is made. Only a newline met between tokens
        // sets it again, so neither a spliced line nor a newline inside a block comment starts a
        // new line.
        bool line_start = true;
        // A byte-order mark at the start is allowed.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        for (;;) {
            std::size_t before = i_;
            skip_blanks_and_comments(line_start);
            if (i_ >= s_.size()) break;
            Token t;
            // Taken after the skipping, so the place is the line where the token itself begins.
            t.place = {file_, line_};
            t.line_start = line_start;
            // Comments, newlines and splices count as space here too, because the test is only
            // whether the cursor moved.
            t.space_before = i_ != before;
            line_start = false;
            char c = s_[i_];
            // Must come before the identifier test, which would otherwise take the L as a name.
            // The quote has to follow the L directly.
            if (c == 'L' && i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
                ++i_;
                read_string(t, true);
            } else if (c == '"') {
                read_string(t, false);
            } else if (is_ident_start(c)) {
                std::size_t start = i_;
                while (i_ < s_.size() && is_ident_char(s_[i_])) ++i_;
                t.kind = TokenKind::Identifier;
                t.text = std::string(s_.substr(start, i_ - start));
            } else if (is_digit(c)) {
                read_number(t);
            } else if (c == '\'') {
                read_char(t);
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                fail("unexpected character outside a string");
            } else {
                read_punct(t);
            }
            out.push_back(std::move(t));
        }
        return out;
    }

  private:
    [[noreturn]] void fail(const std::string& message) { throw RcError({file_, line_}, message); }

    // Consumes a backslash-newline splice at i_; true when one was there.
    bool splice() {
        // Accepts both LF and CR LF after the backslash. When no newline follows, the cursor stays
        // put, so the caller can treat the backslash as something else.
        if (i_ < s_.size() && s_[i_] == '\\') {
            std::size_t j = i_ + 1;
            if (j < s_.size() && s_[j] == '\r') ++j;
            if (j < s_.size() && s_[j] == '\n') {
                i_ = j + 1;
                ++line_;
                return true;
            }
        }
        return false;
    }

    void skip_blanks_and_comments(bool& line_start) {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                line_start = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (splice()) {
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                // Stops before the newline so that the outer loop counts it and sets line_start. A
                // splice carries the comment on to the next line.
                while (i_ < s_.size() && s_[i_] != '\n') {
                    if (!splice()) ++i_;
                }
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
                // Kept so that an unclosed comment is reported where it opens and not at the end
                // of the file.
                int start_line = line_;
                i_ += 2;
                for (;;) {
                    if (i_ + 1 >= s_.size())
                        throw RcError({file_, start_line}, "comment is never closed");
                    if (s_[i_] == '*' && s_[i_ + 1] == '/') {
                        i_ += 2;
                        break;
                    }
                    if (s_[i_] == '\n') ++line_;
                    ++i_;
                }
            } else {
                return;
            }
        }
    }

    // One UTF-8 character at i_.
    char32_t next_code_point() {
        // The lead byte gives the number of continuation bytes and the top bits, and each
        // continuation byte adds six more. For C3 A9 that is 3 << 6 | 0x29 = 0xE9.
        auto b = static_cast<unsigned char>(s_[i_]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i_;
            return b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            fail("invalid UTF-8 in a string (scripts are UTF-8; write raw bytes as \\xNN)");
        }
        for (int k = 1; k <= extra; ++k) {
            if (i_ + k >= s_.size()) fail("invalid UTF-8 at the end of the file");
            auto cb = static_cast<unsigned char>(s_[i_ + k]);
            if ((cb & 0xC0) != 0x80)
                fail("invalid UTF-8 in a string (scripts are UTF-8; write raw bytes as \\xNN)");
            cp = cp << 6 | (cb & 0x3F);
        }
        // Smallest value allowed for each sequence length, indexed by extra. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are
        // refused as well.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail("invalid UTF-8 in a string");
        i_ += extra + 1;
        return cp;
    }

    // Adds a character in the token's encoding. Wide strings split characters above 0xFFFF into a
    // surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00. Narrow strings need a
    // Windows-1252 byte, and fail when there is none.
    void put(Token& t, char32_t cp) {
        if (t.wide) {
            if (cp > 0xFFFF) {
                cp -= 0x10000;
                t.units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                t.units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                t.units.push_back(static_cast<char16_t>(cp));
            }
            return;
        }
        int b = zw::unicode_to_cp1252(cp);
        if (b < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            fail(std::string("character ") + hex + " has no Windows-1252 form");
        }
        t.bytes.push_back(static_cast<char>(b));
    }

    // A raw value from an escape: a byte in narrow strings, a unit in wide ones.
    void put_raw(Token& t, std::uint32_t v) {
        // No conversion takes place, so an escape can give a narrow string a byte that matches no
        // character. Narrow strings keep the low eight bits: \777 is 0x1FF and is stored as 0xFF.
        if (t.wide)
            t.units.push_back(static_cast<char16_t>(v));
        else
            t.bytes.push_back(static_cast<char>(v & 0xFF));
    }

    // Expects the cursor on the opening quote, with the L of a wide string already skipped. A bare
    // newline is an error, while a backslash-newline continues the string and adds nothing to it.
    void read_string(Token& t, bool wide) {
        t.kind = TokenKind::String;
        t.wide = wide;
        ++i_; // opening quote
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\n') fail("string is never closed");
            char c = s_[i_];
            if (c == '"') {
                // Has to be tested before the string is closed: "a""b" is one string holding a"b,
                // not two strings.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
                    put(t, '"');
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            if (c == '\\') {
                if (splice()) continue;
                read_escape(t);
                continue;
            }
            put(t, next_code_point());
        }
        // Only a placeholder for messages. The contents are in units for a wide string and in
        // bytes for a narrow one.
        t.text = "\"...\"";
    }

    // Expects the cursor on the backslash and leaves it after the escape. read_string() tries
    // splice() first, so a line continuation does not get here from a string.
    void read_escape(Token& t) {
        ++i_;
        if (i_ >= s_.size()) fail("string is never closed");
        char e = s_[i_++];
        switch (e) {
        case 'n':
            put(t, '\n');
            return;
        case 't':
            put(t, '\t');
            return;
        case 'r':
            put(t, '\r');
            return;
        case 'a':
            put(t, 0x08);
            return; // right-aligns menu text, as rc does
        case 'b':
            put(t, 0x08);
            return;
        case 'f':
            put(t, 0x0C);
            return;
        case 'v':
            put(t, 0x0B);
            return;
        case '\\':
            put(t, '\\');
            return;
        case '"':
            put(t, '"');
            return;
        case '\'':
            put(t, '\'');
            return;
        case 'x':
        case 'X': {
            std::uint32_t v = 0;
            int digits = 0;
            // The limit decides where the escape ends: "\x41BC" is the byte 0x41 followed by the
            // letters BC, while the wide form is the single unit 0x41BC.
            const int max_digits = t.wide ? 4 : 2;
            while (digits < max_digits && i_ < s_.size() && hex_value(s_[i_]) >= 0) {
                v = v * 16 + static_cast<std::uint32_t>(hex_value(s_[i_++]));
                ++digits;
            }
            if (digits == 0) fail("\\x needs hexadecimal digits");
            put_raw(t, v);
            return;
        }
        default:
            if (e >= '0' && e <= '7') {
                std::uint32_t v = static_cast<std::uint32_t>(e - '0');
                // The first digit was already taken as e, so at most two more follow: \101 is 65.
                int digits = 1;
                while (digits < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7') {
                    v = v * 8 + static_cast<std::uint32_t>(s_[i_++] - '0');
                    ++digits;
                }
                put_raw(t, v);
                return;
            }
            // An unknown escape keeps the backslash, as rc does.
            put(t, '\\');
            // Steps back so that the character after the backslash is read again as ordinary text,
            // which also lets a multi-byte UTF-8 character be decoded whole. In a character
            // constant it fails the closing-quote test instead.
            --i_;
            return;
        }
    }

    void read_number(Token& t) {
        t.kind = TokenKind::Number;
        std::size_t start = i_;
        std::uint64_t v = 0;
        if (s_[i_] == '0' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
            i_ += 2;
            int digits = 0;
            while (i_ < s_.size() && hex_value(s_[i_]) >= 0) {
                // Masking at each digit keeps the total small however long the literal is, and
                // leaves the low 32 bits exact. Those are what the token receives, so 0x100000001
                // becomes 1.
                v = (v << 4 | static_cast<std::uint64_t>(hex_value(s_[i_++]))) & 0xFFFFFFFFFull;
                ++digits;
            }
            if (!digits) fail("hexadecimal number without digits");
        } else {
            // A leading zero does not select octal: 010 is ten.
            while (i_ < s_.size() && is_digit(s_[i_]))
                v = (v * 10 + static_cast<std::uint64_t>(s_[i_++] - '0')) & 0xFFFFFFFFFull;
        }
        while (i_ < s_.size() &&
               (s_[i_] == 'L' || s_[i_] == 'l' || s_[i_] == 'U' || s_[i_] == 'u')) {
            // U suffixes are accepted but leave no mark; only L is recorded.
            if (s_[i_] == 'L' || s_[i_] == 'l') t.long_suffix = true;
            ++i_;
        }
        // Makes 12ab an error rather than the number 12 followed by a name.
        if (i_ < s_.size() && is_ident_char(s_[i_])) fail("malformed number");
        t.number = static_cast<std::uint32_t>(v);
        t.text = std::string(s_.substr(start, i_ - start));
    }

    void read_char(Token& t) {
        t.kind = TokenKind::Number;
        ++i_;
        // A scratch narrow token, so the constant goes through the same escapes and Windows-1252
        // conversion as a string and must end up as exactly one byte.
        Token tmp;
        if (i_ < s_.size() && s_[i_] == '\\')
            read_escape(tmp);
        else if (i_ < s_.size())
            put(tmp, next_code_point());
        if (i_ >= s_.size() || s_[i_] != '\'' || tmp.bytes.size() != 1)
            fail("malformed character constant");
        ++i_;
        // The cast keeps bytes from 0x80 up positive: '\xE9' is 233.
        t.number = static_cast<unsigned char>(tmp.bytes[0]);
        t.text = "'c'";
    }

    void read_punct(Token& t) {
        t.kind = TokenKind::Punct;
        static constexpr std::string_view kTwo[] = {
            "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "##"};
        // Pairs are tried before single characters, so "<<" is not split into two "<" tokens. Any
        // other character that reaches this point becomes a token of its own, and the parser must
        // reject what it does not know.
        for (auto two : kTwo) {
            if (s_.substr(i_, 2) == two) {
                t.text = std::string(two);
                i_ += 2;
                return;
            }
        }
        t.text = std::string(1, s_[i_++]);
    }

    std::string_view s_;
    std::string file_;
    std::size_t i_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<Token> tokenize(std::string_view text, const std::string& file_name) {
    return Lexer(text, file_name).run();
}

} // namespace zw::rc
