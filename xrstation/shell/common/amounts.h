// Money amounts in hundredths, shown and read with the decimal separator
// of WIN.INI [Intl] "sDecimal"; byte sizes and today's date as texts.
#pragma once

#include <string>

#include "win/types.h"

// The decimal separator, read once per run on first use: the first
// character of "sDecimal" without its blanks; "." when the key is missing,
// "," when it is present but empty.
char DecimalSeparator();
// Forgets the separator read, so that the next use reads it again.
void ForgetDecimalSeparator();

// The amount right-aligned in `width` characters (at most 31) with two
// decimals; `width` blanks for 0, `width` stars when it does not fit. One
// buffer, overwritten by the next call.
LPCSTR FormatAmount(long hundredths, int width);
// The amount in hundredths of a text such as "12,5" (1250) or "12" (1200).
long ParseAmount(LPCSTR text);

// "n octets", "w,d Ko " or "w,d Mo " with one decimal rounded to the nearest.
std::string ByteSizeText(double bytes);

// Mode 0: today's date in the user's long date format, without terminator;
// mode 1: "dd/mm/yyyy", terminated. The length written; 0 for other modes.
// `out` holds at least 80 characters.
int GetTodayText(int mode, LPSTR out);
