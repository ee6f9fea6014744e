// Conversions between the system's code pages and Unicode, for the Linux
// edges of the platform: Windows-1252 (the ANSI code page: every `char`
// string inside), 850 (the OEM code page), UTF-8 (file names, command lines,
// the environment) and UTF-16 (glyphs and the display).
//
// The five bytes that Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90
// 0x9D) map to U+0081, U+008D, U+008F, U+0090 and U+009D, so every byte
// survives a trip through Unicode and back.
#pragma once

#include <string>
#include <string_view>

namespace zw {

inline constexpr unsigned kCodePage1252 = 1252;
inline constexpr unsigned kCodePage850 = 850;

// One byte to its Unicode character.
char16_t cp1252_to_unicode(unsigned char byte);
char16_t cp850_to_unicode(unsigned char byte);

// A Unicode character to its byte, or -1 when the code page lacks it.
int unicode_to_cp1252(char32_t c);
int unicode_to_cp850(char32_t c);

// A close stand-in for a character a code page lacks, as Windows' best-fit
// conversion gives one (A for U+0100, quote marks for curly quotes, + for box
// corners...), or 0 when there is none.
char32_t best_fit(char32_t c);

std::u16string cp1252_to_utf16(std::string_view text);
std::string cp1252_to_utf8(std::string_view text);

// Characters without a Windows-1252 byte (after best fit when `best_fit` is
// true) and invalid UTF-8 or unpaired surrogates become '?'. When `lossless`
// is given it tells whether every character converted exactly.
std::string utf16_to_cp1252(std::u16string_view text, bool* lossless = nullptr,
                            bool use_best_fit = true);
std::string utf8_to_cp1252(std::string_view text, bool* lossless = nullptr,
                           bool use_best_fit = true);

// UTF-8 <-> UTF-16; invalid input becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

// ANSI <-> OEM, byte for byte (characters the other page lacks take a best
// fit, else '?'), as CharToOem and OemToChar do.
unsigned char cp1252_to_cp850(unsigned char byte);
unsigned char cp850_to_cp1252(unsigned char byte);
std::string cp1252_to_cp850(std::string_view text);
std::string cp850_to_cp1252(std::string_view text);

// Windows-1252 character classes and case mapping, by Windows' rules: é<->É,
// š<->Š, œ<->Œ, ž<->Ž, ÿ<->Ÿ (0xFF<->0x9F); ß, µ and ƒ have no upper case; ×
// and ÷ are not letters.
unsigned char upper_1252(unsigned char byte);
unsigned char lower_1252(unsigned char byte);
bool is_alpha_1252(unsigned char byte);
bool is_upper_1252(unsigned char byte);
bool is_lower_1252(unsigned char byte);

// Case folding for names (files, INI sections and keys, classes): both sides
// are upper-cased by the rules above and compared byte by byte.
std::string fold_1252(std::string_view text);
int compare_nocase_1252(std::string_view a, std::string_view b);  // <0, 0, >0
bool equal_nocase_1252(std::string_view a, std::string_view b);

}  // namespace zw
