// Splits UTF-8 script text into tokens. Narrow strings become Windows-1252
// bytes (a character Windows-1252 lacks is an error), with the escapes \n \t
// \r \a \\ \" \0, octal \NNN and \xNN (at most two hex digits, one raw byte);
// "" inside a string is a quote.
#pragma once

#include <string_view>
#include <vector>

#include "token.h"

namespace zw::rc {

std::vector<Token> tokenize(std::string_view text, const std::string& file_name);

} // namespace zw::rc
