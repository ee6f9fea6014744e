// Text forms that the RVG 32000 server's display commands carry: a
// radiograph record's ten fields and a 256-byte display lookup table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "win/types.h"

namespace trophy32klink {

// The record (349 bytes, RadioInfo) as "%lx|%lx|%lx|%s|%s|%s|%s|%s|%lx|%lx":
// kind byte, width, height (sign-extended), base name, date, tooth digits,
// the two free texts, and the 16-bit values at 184 and 186 (sign-extended).
// Each text is read up to its zero byte but never past its own field, and
// a "|" inside it becomes a blank, so the fields after it stay in place.
std::string RadioInfoText(std::span<const BYTE> record);

// The table as 512 characters: per byte '0' + low nibble, then '0' + high
// nibble (every character 0x30..0x3F). A table shorter than 256 bytes
// counts its missing bytes as 0.
std::string LutNibbleText(std::span<const BYTE> table);

// A text as it may stand in a "|"-separated command: every "|" a blank.
std::string CommandSafeText(std::string_view text);

} // namespace trophy32klink
