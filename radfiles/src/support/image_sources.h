// The images the writing exports are handed, as the writers take them: a
// grey radiograph's rows from its image block, a still's rows from the
// camera or from a 24-bit packed bitmap. The JPEG library's stand-in takes
// them the same way.
#pragma once

#include <cstdint>
#include <span>

#include "dib_tiff.h"
#include "global_block.h"
#include "radio_info.h"
#include "still_tiff.h"

namespace radfiles {

struct GreyImageRows {
    std::span<const std::uint8_t> rows; // the record's height rows of its width rounded up to 4
    bool bottom_up = false;
    std::uint32_t xdpi = 0; // from a bitmap's resolution, else 0
    std::uint32_t ydpi = 0;
};

// The rows of a radiograph's image block: under the bitmap marker an 8-bit
// packed bitmap, whose padded width and height the record then takes;
// otherwise raw rows as they are. False for a bitmap that is not 8-bit,
// does not lie in its block or is larger than 32,764 x 32,767.
bool GreyRowsOfImage(RadioInfo& record, const LockedBlock& image, GreyImageRows& out);

// The camera's rows for a still of the record's size: 3 x width bytes
// rounded up to 4 apart, top first.
StillPixels CameraStillRows(const RadioInfo& record, const std::uint8_t* pixels);

// The rows of a 24-bit bitmap, as a still takes them.
StillPixels BitmapStillRows(const DibRows& rows);

// The rows of the 24-bit packed bitmap in a block; false when the block
// holds no valid 24-bit bitmap.
bool BitmapStillRows(const LockedBlock& bitmap, StillPixels& out);

} // namespace radfiles
