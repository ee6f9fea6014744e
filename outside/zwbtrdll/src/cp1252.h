// Windows-1252 text at the Linux edge: file names are UTF-8 on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zwbtr {

std::string cp1252_to_utf8(std::string_view text);
// Empty when the text has a character that Windows-1252 cannot hold.
std::optional<std::string> utf8_to_cp1252(std::string_view text);
// Upper case as Windows folds Windows-1252 letters.
char cp1252_upper(char c);
bool equal_ignoring_case(std::string_view a, std::string_view b);

} // namespace zwbtr
