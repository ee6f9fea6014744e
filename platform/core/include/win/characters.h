// Character classes, case mapping and stepping through ANSI (Windows-1252)
// strings, by Windows' rules for that code page.
#pragma once

#include "win/types.h"

// Upper- or lower-cases the string in place and returns it. When the pointer's
// high bits are zero it carries one character in its low byte instead, and
// the converted character comes back the same way.
LPSTR CharUpper(LPSTR text);
LPSTR CharLower(LPSTR text);
// Converts `length` bytes in place (nulls included); returns the count.
DWORD CharUpperBuff(LPSTR text, DWORD length);
DWORD CharLowerBuff(LPSTR text, DWORD length);
// The next character, or the same pointer at the terminating null.
LPSTR CharNext(LPCSTR current);
// The previous character, or `start` when already there.
LPSTR CharPrev(LPCSTR start, LPCSTR current);
BOOL IsCharAlpha(CHAR ch);
BOOL IsCharAlphaNumeric(CHAR ch);
BOOL IsCharUpper(CHAR ch);
BOOL IsCharLower(CHAR ch);
#define AnsiUpper CharUpper
#define AnsiLower CharLower
#define AnsiUpperBuff CharUpperBuff
#define AnsiLowerBuff CharLowerBuff
#define AnsiNext CharNext
#define AnsiPrev CharPrev
