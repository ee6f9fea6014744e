#include "wildcard.h"

#include <vector>

#include "zw/codepage.h"

namespace zw::files {

namespace {

// A pattern becomes tokens the way the Windows file-name matcher reads it:
// a '*' before a '.' stops at the name's last dot, '?' does not cross a dot
// and matches nothing at the end, and a '.' before a wildcard or at the end
// also matches the end of a name without a dot.
enum class Token : char { Literal, Star, StarToLastDot, Question, Dot, DotOrEnd };

struct Item {
    Token token;
    unsigned char c;
};

std::vector<Item> tokenize(std::string_view p) {
    std::vector<Item> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        char next = i + 1 < p.size() ? p[i + 1] : '\0';
        if (c == '*')
            out.push_back({next == '.' ? Token::StarToLastDot : Token::Star, 0});
        else if (c == '?')
            out.push_back({Token::Question, 0});
        else if (c == '.')
            out.push_back(
                {next == '\0' || next == '*' || next == '?' ? Token::DotOrEnd : Token::Dot, 0});
        else
            out.push_back({Token::Literal, zw::upper_1252(static_cast<unsigned char>(c))});
    }
    return out;
}

} // namespace

bool has_wildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    std::vector<Item> items = tokenize(pattern);
    const std::size_t P = items.size(), N = name.size();
    std::size_t last_dot = name.rfind('.');
    // m[i * (N + 1) + j]: items[i..] match name[j..].
    std::vector<char> m((P + 1) * (N + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> char& { return m[i * (N + 1) + j]; };
    at(P, N) = 1;
    for (std::size_t i = P; i-- > 0;) {
        const Item& it = items[i];
        for (std::size_t j = N + 1; j-- > 0;) {
            bool ok = false;
            switch (it.token) {
            case Token::Star:
                ok = at(i + 1, j) || (j < N && at(i, j + 1));
                break;
            case Token::StarToLastDot:
                ok =
                    at(i + 1, j) ||
                    (j < N && (last_dot == std::string_view::npos || j < last_dot) && at(i, j + 1));
                break;
            case Token::Question:
                ok = (j < N && name[j] != '.' && at(i + 1, j + 1)) ||
                     ((j == N || name[j] == '.') && at(i + 1, j));
                break;
            case Token::Dot:
                ok = j < N && name[j] == '.' && at(i + 1, j + 1);
                break;
            case Token::DotOrEnd:
                ok = (j < N && name[j] == '.' && at(i + 1, j + 1)) || (j == N && at(i + 1, j));
                break;
            case Token::Literal:
                ok = j < N && zw::upper_1252(static_cast<unsigned char>(name[j])) == it.c &&
                     at(i + 1, j + 1);
                break;
            }
            at(i, j) = ok;
        }
    }
    return at(0, 0) != 0;
}

} // namespace zw::files
