// Reading one image of a memory card into a packed image block: the
// camera library reads the image file (header first, then pixels), the
// block being sized from that header.
#pragma once

#include <string>

#include "card_access.h"
#include "win/types.h"

namespace camcapture::card {

// The image of an image file as a moveable packed block, or 0 when its
// header is refused or its pixels cannot be read.
HGLOBAL read_image_file(const std::string& path);

// The image the list shows as `selected` ("NAME.EXT"): a drive's file is
// read where it is; a camera card's file is first copied into a unique
// file of the temporary folder, deleted afterwards. 0 when nothing was read.
HGLOBAL read_card_image(CardAccess& card, const std::string& selected);

} // namespace camcapture::card
