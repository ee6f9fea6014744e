// Day and month swapped in date texts for the interfaces that show the month
// first (US and Canadian English). Texts are "dd/mm/yyyy" or empty.
#pragma once

#include "win/types.h"

// 1 when the text was changed. A text too short to hold a day and a month
// is left alone.
int DateToLocalOrder(LPSTR date);
int DateFromLocalOrder(LPSTR date);
