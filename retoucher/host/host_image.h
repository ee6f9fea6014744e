// The host's image files: a BMP or a colour TIFF still in, as the packed
// 24-bit bottom-up block the retoucher takes; the block out as a BMP file.
#pragma once

#include <string>

#include "win/types.h"

namespace retouchhost {

// A moveable block, or null when the file is unreadable or not a picture
// of 24 bits (or of 8 bits or less with a colour table, expanded).
HGLOBAL ReadStill(const std::string& path);
bool WriteBmpFile(const std::string& path, HGLOBAL image);

} // namespace retouchhost
