// Helpers of the JPEG library's tests, which use it as the workstation does:
// through the radiograph file library, with the outside libraries placed in
// (or taken out of) the tests' own program folder.
#pragma once

#include <string>

#include "exports/export_support.h"

namespace zwjpeg::test {

using namespace radfiles::test;

// Copies a library built into the program folder's parent ("bin/") into the
// program folder under its Windows name, after the file library has let go
// of the one it held.
void place_jpeg_library(const char* built_name = "ZWJPEG32.DLL");
void place_message_library();

// A JPEG stream of a grey image, as our codec writes it.
Bytes grey_jpeg_stream(unsigned width, unsigned height);

} // namespace zwjpeg::test
