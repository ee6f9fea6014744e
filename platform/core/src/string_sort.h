// Linguistic comparison of Windows-1252 strings, shared by CompareString and
// lstrcmp/lstrcmpi.
//
// Each character gets an alphabetic weight (its letter, digit or symbol), a
// diacritic weight (its accent), a case weight (lower before upper) and, for
// the hyphen and the apostrophe in a word sort, a special weight. Two strings
// compare by all their alphabetic weights first, then by their diacritics,
// then by case, then by the special weights, so "coop" and "co-op" sort
// together and "cote" < "côte" < "Côte". Ligatures expand (æ = ae, œ = oe,
// ß = ss, set apart at the diacritic level); control characters weigh
// nothing. Symbols sort before digits, digits before letters.
#pragma once

#include <string_view>

#include "win/types.h"

namespace zw {

// Flags as CompareString takes them (NORM_IGNORECASE, NORM_IGNORENONSPACE,
// NORM_IGNORESYMBOLS, SORT_STRINGSORT). Returns -1, 0 or 1.
int sort_compare(std::string_view a, std::string_view b, DWORD flags);

}  // namespace zw
