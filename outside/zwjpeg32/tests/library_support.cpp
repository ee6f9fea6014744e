/*
 * Puts the outside libraries into the tests' program folder and makes grey test streams. Both
 * placing helpers release the libraries already held before copying, so that the next call loads
 * the new file and not the old module.
 */
#include "library_support.h"

#include "jpeg_codec.h"
#include "outside_libraries.h"

namespace zwjpeg::test {

void place_jpeg_library(const char* built_name) {
    radfiles::ReleaseOutsideLibraries();
    place_library(built_name, "ZWJPEG32.DLL");
}

void place_message_library() {
    radfiles::ReleaseOutsideLibraries();
    place_library("ZWTIFFRC.DLL", "ZWTIFFRC.DLL");
}

Bytes grey_jpeg_stream(unsigned width, unsigned height) {
    Bytes rows(std::size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            rows[y * width + x] = static_cast<std::uint8_t>(50 + (x + y) % 150);
    Bytes out;
    Encode({rows.data(), static_cast<std::ptrdiff_t>(width), width, height, PixelLayout::Grey}, {},
           out);
    return out;
}

} // namespace zwjpeg::test
