// Small text and number routines of the common layer. The texts they return
// live in one buffer per routine, overwritten by the next call of the same
// routine: callers copy a result before calling again.
#pragma once

#include "win/types.h"

// 1 on the Windows NT family (the platform always is), else 0.
int IsWindowsNT();
// The smallest b >= 0 with b * b >= n; 0 for n <= 0.
int CeilSqrt(int n);
// The computer's name (at most 15 characters) into a 16-character buffer;
// 1. The buffer is left unchanged when the name cannot be read.
int ReadComputerName(LPSTR name);

// The text without leading and trailing blanks (character 32 only); a text
// of 255 characters or more, or a null one, gives an empty text.
LPCSTR TrimBlanks(LPCSTR text);
// The same for texts of up to 32,766 characters; null for null.
LPCSTR TrimBlanksLong(LPCSTR text);
// "%*d" of the value in `width` characters (at most 23), or `width` blanks
// when the value is 0.
LPCSTR FormatIntOrBlanks(int value, int width);
