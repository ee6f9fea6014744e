// Radiographs imported from image files.
#pragma once

#include <string>

#include "win/types.h"

namespace sources {

// The packed bitmap of an image file, chosen by the file's extension: a
// ".BMP" file is read as a bitmap, any other with the TIFF/JPEG/GIF/PCX
// reader. Null when it cannot be read.
HGLOBAL ReadRadiographFile(const std::string& path);

} // namespace sources
