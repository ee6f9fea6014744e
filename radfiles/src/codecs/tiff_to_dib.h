// Any TIFF file (bilevel, grey, palette or RGB; uncompressed, PackBits, LZW
// or JPEG through the outside library) read into a packed bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "radio_readers.h"

namespace radfiles {

// The packed bitmap (header, colour table, bottom-up rows padded to 4 bytes,
// one spare row) of the file's first image: 1-bit for bilevel, 8-bit grey
// for grey, 24-bit for RGB and palette images. False for an unreadable
// directory, an unsupported kind of image or a strip table that cannot be
// read.
bool ReadTiffToDib(ByteSource& file, std::vector<std::uint8_t>& dib, JpegStripReader* jpeg);
// The same, in a block of the allocator's; empty on failure (the allocator's
// block, if it gave one, is then the caller's to free).
std::span<std::uint8_t> ReadTiffToDib(ByteSource& file, const BlockAllocator& allocate,
                                      JpegStripReader* jpeg);

} // namespace radfiles
