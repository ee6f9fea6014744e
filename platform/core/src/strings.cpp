// lstrlen and its family.
#include "win/strings.h"

#include <cstring>

#include "string_sort.h"
#include "win/locale.h"

// A null pointer counts as length 0.
int lstrlen(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest || !src) return nullptr;
    // The extra byte carries the terminator, and memmove allows the two buffers to overlap.
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

// max_chars includes the terminator: with 4, "hello" stops at n = 3 and dest gets "hel" plus the
// zero byte.
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int max_chars) {
    if (!dest || !src) return nullptr;
    if (max_chars <= 0) return dest;
    int n = 0;
    while (n < max_chars - 1 && src[n]) ++n;
    std::memmove(dest, src, static_cast<std::size_t>(n));
    dest[n] = '\0';
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest || !src) return nullptr;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

// Null compares as an empty string.
int lstrcmp(LPCSTR a, LPCSTR b) {
    return zw::sort_compare(a ? a : "", b ? b : "", 0);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return zw::sort_compare(a ? a : "", b ? b : "", NORM_IGNORECASE);
}
