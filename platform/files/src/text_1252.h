// Windows-1252 text at the Linux edge: conversion to and from UTF-8 and the
// case folding that Windows applies to names.
#pragma once

#include <string>
#include <string_view>

namespace zw::files {

std::string utf8_from_1252(std::string_view text);
std::string cp1252_from_utf8(std::string_view text);

// Upper case by Windows-1252 rules (a-z, the accented letters, oe, s and z
// caron, y diaeresis).
unsigned char upper_1252(unsigned char c);
std::string upper_1252(std::string_view text);
bool equal_nocase(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, on upper-cased bytes.
int compare_nocase(std::string_view a, std::string_view b);

} // namespace zw::files
