/*
 * Reads class names and window texts as strings, upper-casing class names so that they can be
 * compared by prefix.
 */
#include "class_names.h"

#include <vector>

#include "win/characters.h"
#include "win/user.h"

namespace uikit32 {

std::string UpperClassName(HWND window, int room) {
    std::vector<char> name(static_cast<std::size_t>(room) + 1, '\0');
    // GetClassName counts the terminator in room, so 40 yields at most 39 characters.
    if (!window || GetClassName(window, name.data(), room) <= 0) return {};
    CharUpper(name.data());
    return name.data();
}

bool ClassNameStartsWith(HWND window, std::string_view upper_prefix, int room) {
    return UpperClassName(window, room).starts_with(upper_prefix);
}

std::string UpperText(std::string_view text) {
    std::string s(text);
    if (!s.empty()) CharUpperBuff(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

std::string WindowText(HWND window) {
    int length = GetWindowTextLength(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // GetWindowTextLength may answer more than is copied, so the string is cut to the real count.
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), length + 1)));
    return text;
}

} // namespace uikit32
