// The scanner's image: the bitmap file the server writes, read into an
// 8-bit packed bitmap with 256 colours, and the grey window applied to it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace phosphorlink {

using GreyLut = std::array<std::uint8_t, 256>;

// The packed bitmap (40-byte header, 256 colours, the rows) of a bitmap
// file's bytes; empty when the file is not an uncompressed, bottom-up
// 8-bit bitmap with a 40-byte header and no more than 256 colours, or when
// its pixels (the header's image size, or the padded rows when that is 0,
// which must cover the rows) do not lie within the file. The file's colours
// come first; the block always holds 256 (the others grey at their index)
// so that the pixels start where every reader of the block looks for them.
std::vector<std::uint8_t> ReadBmpData(std::span<const std::uint8_t> file);

// The file read into a moveable block; null when it is missing or unusable.
HGLOBAL ReadBmpFile(const std::string& path);

// Below `low` black, from `high` up white, stretched linearly between
// (entry low + i = i * 255 / (high - low + 1)); low >= high means 0..255.
GreyLut BuildGreyWindowLut(unsigned low, unsigned high);

// Every pixel of a packed bitmap (8 bits, 256 colours) through the table;
// false when the block does not hold its rows.
bool ApplyGreyLut(std::span<std::uint8_t> block, const GreyLut& lut);

} // namespace phosphorlink
