// Picture files turned into resources: a .bmp becomes an RT_BITMAP (the DIB
// without its file header), a .ico its RT_ICON images and one RT_GROUP_ICON
// directory, a .cur its RT_CURSOR images (hot spot first) and one
// RT_GROUP_CURSOR directory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zw/parse_result.h"

namespace zw::rc {

ParseResult<std::vector<std::uint8_t>> bitmap_resource(std::span<const std::uint8_t> file);

struct IconImage {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> data;
};
struct IconResources {
    std::vector<IconImage> images;   // RT_ICON or RT_CURSOR
    std::vector<std::uint8_t> group; // RT_GROUP_ICON or RT_GROUP_CURSOR
};

// Image ids are taken from next_id onwards (and next_id moves past them).
ParseResult<IconResources> icon_resources(std::span<const std::uint8_t> file, bool cursor,
                                          std::uint16_t& next_id);

} // namespace zw::rc
