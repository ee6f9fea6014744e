// Drawing a device-independent bitmap on a DC: the direct row loops for
// plain copies (8 bits through a 256-entry table, 24 and 32 bits) and the
// general path through a blit for other raster operations.
#pragma once

#include <cstdint>

#include "canvas.h"
#include "dib_format.h"

namespace zw::gdi {

struct DibDraw {
    int x = 0, y = 0, width = 0, height = 0;  // destination, device units; negative mirrors
    int sx = 0, stop = 0, swidth = 0, sheight = 0;  // source, stop = top row counted from the top
    std::uint8_t rop = 0xCC;
    int stretch_mode = COLORONCOLOR;
};

// `bits` are the rows as `info` describes them (RLE data included).
void draw_dib(Canvas& dest, const DibInfo& info, const std::uint8_t* bits, const DibDraw& d);

// The destination pixel value of each entry of a DIB's colour table.
void dib_color_lut(Canvas& dest, const DibInfo& info, std::uint32_t lut[256]);

}  // namespace zw::gdi
