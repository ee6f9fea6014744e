// String calls of the Windows-style interface on ANSI (Windows-1252) text.
#pragma once

#include <cstdarg>

#include "win/types.h"

// NULL counts as the empty string.
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
// Copies at most max_chars - 1 characters and always terminates (when
// max_chars > 0); returns dest.
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int max_chars);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
// Compare as CompareString does for the user locale, with a word sort: not
// byte by byte. Letters compare by their letter first, then by accent, then
// by case (lower before upper); hyphens and apostrophes weigh least of all;
// symbols sort before digits and digits before letters. lstrcmpi ignores
// case. Both return -1, 0 or 1.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
#define lstrcpyA lstrcpy
#define lstrcpynA lstrcpyn
#define lstrcatA lstrcat
#define lstrlenA lstrlen
#define lstrcmpA lstrcmp
#define lstrcmpiA lstrcmpi

// Windows' own printf subset: %[-][#][0][width][.precision]type with the
// types c C d i u x X s S p and the size prefixes h, l, I64 and I; no
// floating point. Output stops at 1023 characters plus the terminating null
// (a 1024-byte buffer at most). Returns the number of characters written.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);
#define wsprintfA wsprintf
#define wvsprintfA wvsprintf
