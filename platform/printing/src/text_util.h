// Small text helpers of the printing layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zw::printing {

// Cuts printer text into trimmed or separated views that point into the caller's string, so that
// string must outlive them.
inline std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

inline std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    // Without this an empty string would give one empty part; "a," still gives "a" and an empty
    // part.
    if (s.empty()) return parts;
    for (;;) {
        auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return parts;
}

} // namespace zw::printing
