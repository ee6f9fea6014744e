// Older GIF radiographs (GIF87a and GIF89a, 8-bit grey), decoded by giflib
// through an input function over the file's bytes.
//
// The records are read until the trailer. A zero byte where a record should
// begin also ends them, as the trailer does (giflib refuses it, so the byte
// is looked at before giflib reads it). Any other byte, an image outside the
// logical screen or a line that does not decode fails the read.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "radio_readers.h"

namespace radfiles {

// The colour indices of the logical screen, rows top first, each padded to
// a multiple of 4 bytes; the width given back is the screen's. Images are
// placed at their position on the screen, interlaced ones row by row in
// their passes' order; later images overwrite earlier ones.
bool DecodeGif(ByteSource& file, PixelBlock& out);

// A packed 8-bit bitmap of the logical screen (header, 256-entry colour
// table, bottom-up rows). The colour table is the one the first image uses:
// its local table, else the global one; entries past it are black.
bool ReadGifToDib(ByteSource& file, std::vector<std::uint8_t>& dib);

struct GifSize {
    unsigned width = 0;  // the screen's, or the first image's when the screen's is 0
    unsigned height = 0; // likewise
    unsigned bits = 0;   // of the first image's local table, else of the screen
    bool gif87a = false;
    bool tooth_found = false;
    char tooth[2] = {' ', ' '}; // GIF87a files keep them 14 and 13 bytes before the end
};
// The size of the first image; false when no image descriptor comes before
// the end of the records.
bool ReadGifSize(ByteSource& file, GifSize& out);

} // namespace radfiles
