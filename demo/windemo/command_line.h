// Reading windemo's command line (one string, words separated by spaces).
#pragma once

#include <cstring>
#include <string>

// The word after `name` on the command line ("--dump out.png" gives
// "out.png"), or an empty string.
inline std::string argument_after(const std::string& line, const char* name) {
    auto at = line.find(name);
    if (at == std::string::npos) return {};
    auto start = line.find_first_not_of(' ', at + std::strlen(name));
    if (start == std::string::npos) return {};
    auto end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
