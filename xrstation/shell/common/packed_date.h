// The packed date of the patient files: (year - 1900) * 10000 + month * 100
// + day, 0 for none, negative before 1900. A value written with the full
// year (year 1900 or later) shows the same date. Texts are day first:
// "dd/mm/yyyy".
#pragma once

#include <cstdint>

#include "win/types.h"

using PackedDate = std::int32_t;

// Ten characters "dd/mm/yyyy" (blanks and signs shown as '0'); 15 blanks
// for 0. One buffer, overwritten by the next call.
LPCSTR FormatDate(PackedDate date);
// The same text in a second buffer, so that two dates can be held at once.
LPCSTR FormatDateCopy(PackedDate date);
// "dd?mm?yy" (years since 1900) or "dd?mm?yyyy", where '?' is a separator
// (punctuation); 0 when the text is no such date or the day (1 to 31) or
// month (1 to 12) is out of range.
PackedDate ParseDate(LPCSTR text);
