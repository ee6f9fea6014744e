// CharUpper and its family on Windows-1252 strings.
#include "win/characters.h"

#include "zw/codepage.h"

namespace {

template <unsigned char (*Map)(unsigned char)>
LPSTR map_string(LPSTR text) {
    // A value below 0x10000 is taken as a character rather than an address: 0xE9 comes back as
    // 0xC9 from CharUpper. A null pointer takes this path too and comes back null, since byte 0
    // maps to itself.
    auto bits = reinterpret_cast<ULONG_PTR>(text);
    if ((bits >> 16) == 0) {
        // One character travels in the pointer's low byte.
        return reinterpret_cast<LPSTR>(
            static_cast<ULONG_PTR>(Map(static_cast<unsigned char>(bits & 0xFF))));
    }
    // Each byte maps to one byte, so the text is rewritten in place; it must be writable and end
    // in a zero.
    for (char* p = text; *p; ++p) *p = static_cast<char>(Map(static_cast<unsigned char>(*p)));
    return text;
}

template <unsigned char (*Map)(unsigned char)>
DWORD map_buffer(LPSTR text, DWORD length) {
    if (!text) return 0;
    // Runs the full length and does not stop at a zero byte.
    for (DWORD i = 0; i < length; ++i)
        text[i] = static_cast<char>(Map(static_cast<unsigned char>(text[i])));
    return length;
}

unsigned char byte_of(CHAR ch) {
    return static_cast<unsigned char>(ch);
}

}  // namespace

LPSTR CharUpper(LPSTR text) {
    return map_string<zw::upper_1252>(text);
}
LPSTR CharLower(LPSTR text) {
    return map_string<zw::lower_1252>(text);
}
DWORD CharUpperBuff(LPSTR text, DWORD length) {
    return map_buffer<zw::upper_1252>(text, length);
}
DWORD CharLowerBuff(LPSTR text, DWORD length) {
    return map_buffer<zw::lower_1252>(text, length);
}

LPSTR CharNext(LPCSTR current) {
    if (!current) return nullptr;
    // Stays on the terminating zero, so a loop cannot step past the end.
    return const_cast<LPSTR>(*current ? current + 1 : current);
}

LPSTR CharPrev(LPCSTR start, LPCSTR current) {
    if (!start || !current) return const_cast<LPSTR>(current);
    return const_cast<LPSTR>(current > start ? current - 1 : start);
}

BOOL IsCharAlpha(CHAR ch) {
    return zw::is_alpha_1252(byte_of(ch));
}
BOOL IsCharAlphaNumeric(CHAR ch) {
    // Bytes from 0x80 up fall outside '0'..'9' whether CHAR is signed or not.
    return zw::is_alpha_1252(byte_of(ch)) || (ch >= '0' && ch <= '9');
}
BOOL IsCharUpper(CHAR ch) {
    return zw::is_upper_1252(byte_of(ch));
}
BOOL IsCharLower(CHAR ch) {
    return zw::is_lower_1252(byte_of(ch));
}
