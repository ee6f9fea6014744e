// Delegates to the core's code pages, under the names this library uses.
#include "text_1252.h"

#include "zw/codepage.h"

namespace zw::files {

std::string utf8_from_1252(std::string_view text) {
    return zw::cp1252_to_utf8(text);
}

// No best fit: a Linux name with a character Windows-1252 lacks shows that
// character as '?', as the ANSI calls of the target system do.
std::string cp1252_from_utf8(std::string_view text) {
    return zw::utf8_to_cp1252(text, nullptr, false);
}

unsigned char upper_1252(unsigned char c) {
    return zw::upper_1252(c);
}

std::string upper_1252(std::string_view text) {
    return zw::fold_1252(text);
}

bool equal_nocase(std::string_view a, std::string_view b) {
    return zw::equal_nocase_1252(a, b);
}

int compare_nocase(std::string_view a, std::string_view b) {
    return zw::compare_nocase_1252(a, b);
}

} // namespace zw::files
