#include "listed_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr std::array<std::string_view, 4> kAccepted{".TIF", ".PCX", ".JPG", ".GIF"};
constexpr std::size_t kBaseMax = 9;

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The leading decimal number of a base name, as atoi reads it, kept to the
// numbers a record can hold.
int number_of(std::string_view base) {
    long value = 0;
    std::size_t i = 0;
    while (i < base.size() && (base[i] == ' ' || base[i] == '\t')) ++i;
    bool negative = false;
    if (i < base.size() && (base[i] == '+' || base[i] == '-')) negative = base[i++] == '-';
    for (; i < base.size() && std::isdigit(static_cast<unsigned char>(base[i])); ++i) {
        value = value * 10 + (base[i] - '0');
        if (value > kHighestFileNumber) return 0;
    }
    return negative ? 0 : static_cast<int>(value);
}

// The exports written beside a stored radiograph ("007F.jpg" processed,
// "007SF.jpg" as stored): digits and "F" or "SF", as JPEG. They are copies,
// not radiographs of their own, and are never listed.
bool is_export_copy(std::string_view base, std::string_view extension) {
    if (extension != ".JPG") return false;
    std::size_t digits = 0;
    while (digits < base.size() && std::isdigit(static_cast<unsigned char>(base[digits]))) ++digits;
    return digits > 0 && (same_letters(base.substr(digits), "F") || same_letters(base.substr(digits), "SF"));
}

} // namespace

ListedName ParseListedName(std::string_view fileName) {
    ListedName out;
    // A name ends at its terminator.
    fileName = fileName.substr(0, fileName.find('\0'));
    const std::size_t end = std::min(fileName.find_first_of(". "), fileName.size());
    const std::string_view base = fileName.substr(0, std::min(end, kBaseMax));
    std::memcpy(out.base, base.data(), base.size());
    const std::size_t dot = fileName.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view extension = fileName.substr(dot, 4);
        for (std::size_t i = 0; i < extension.size(); ++i)
            out.extension[i] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(extension[i])));
    }
    const std::string_view extension(out.extension);
    out.accepted = std::find(kAccepted.begin(), kAccepted.end(), extension) != kAccepted.end() &&
                   !is_export_copy(base, extension);
    out.number = number_of(base);
    out.exact = out.accepted && !base.empty() && base.size() == end && dot == end &&
                same_letters(fileName.substr(dot), extension);
    return out;
}
