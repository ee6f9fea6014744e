// The benchmarks' 1,600 x 1,200 24-bit still: a smooth pattern of every
// channel value.
#pragma once

#include <filesystem>
#include <string>

#include "win/types.h"

namespace rbench {

inline constexpr LONG kStillWidth = 1600, kStillHeight = 1200;
HGLOBAL still();
// A packed bitmap written as a BMP file, for Python to load.
void write_bmp(HGLOBAL dib, const std::filesystem::path& path);
// What a Python script with Pillow prints as its first number; negative
// when Python or Pillow cannot run. The script gets `arguments` in sys.argv.
double python_number(const std::string& script, const std::string& arguments);

} // namespace rbench
