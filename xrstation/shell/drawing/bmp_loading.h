// ".BMP" files read into packed bitmaps (a 40-byte information header, the
// colour table, the rows) in moveable global memory blocks.
#pragma once

#include <cstdint>
#include <span>

#include "win/types.h"

// The packed bitmap of a whole file's bytes, or null when the bytes are not
// an uncompressed bitmap this program shows: "BM", an information header
// of 40 bytes or more (the old 12-byte core form is refused), width above
// 0, height 1 to 32,768, one plane, 1, 4, 8, 16, 24 or 32 bits per pixel,
// at most 2^bits colours (256 for deeper pictures), an image size of at
// least the rows' size and every byte present. The caller frees the block.
HGLOBAL PackedBitmapFromBmp(std::span<const std::uint8_t> file);

// The same of a file that FileExists; null when it cannot be read.
HGLOBAL LoadBmpFile(LPCSTR path);
