// The directories of RT_GROUP_ICON and RT_GROUP_CURSOR resources, parsed and
// checked, and the per-image layouts of RT_ICON and RT_CURSOR:
//   group     WORD reserved (0), WORD type (1 icon, 2 cursor), WORD count,
//             then count entries of 14 bytes:
//   icon      BYTE width, BYTE height (0 = 256), BYTE colour count, BYTE 0,
//             WORD planes, WORD bit count, DWORD bytes, WORD image id
//   cursor    WORD width, WORD height (twice the cursor's: image and mask),
//             WORD planes, WORD bit count, DWORD bytes, WORD image id
//   RT_ICON   the image (BITMAPINFOHEADER of twice the height, colours,
//             XOR bits, AND mask), or a PNG stream
//   RT_CURSOR WORD hot spot x, WORD hot spot y, then the image as RT_ICON
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zw/parse_result.h"

namespace zw {

struct IconGroupEntry {
    int width = 0;  // pixels
    int height = 0; // pixels (a cursor's stored height halved)
    int color_count = 0;
    int planes = 0;
    int bit_count = 0;
    std::uint32_t bytes = 0;
    std::uint16_t id = 0; // RT_ICON / RT_CURSOR resource id
};

struct IconGroup {
    bool cursor = false;
    std::vector<IconGroupEntry> entries;
};

ParseResult<IconGroup> parse_icon_group(std::span<const std::uint8_t> bytes);

// The entry that best fits (0 = 32 pixels): nearest size, then the deepest
// colour (or 1 bit with monochrome). nullptr when the group is empty.
const IconGroupEntry* best_icon_entry(const IconGroup& group, int cx, int cy, bool monochrome);

struct CursorImage {
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
    std::span<const std::uint8_t> image; // as an RT_ICON image
};
ParseResult<CursorImage> parse_cursor_image(std::span<const std::uint8_t> bytes);

} // namespace zw
