#include "library_support.h"

#include <filesystem>

#include "jpeg_codec.h"
#include "outside_libraries.h"

namespace zwjpeg::test {

namespace fs = std::filesystem;

namespace {

fs::path program_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void place(const char* built_name, const char* windows_name) {
    radfiles::ReleaseOutsideLibraries();
    fs::remove(program_folder() / windows_name);
    fs::copy_file(program_folder().parent_path() / built_name, program_folder() / windows_name);
}

} // namespace

void place_jpeg_library(const char* built_name) {
    place(built_name, "ZWJPEG32.DLL");
}

void place_message_library() {
    place("ZWTIFFRC.DLL", "ZWTIFFRC.DLL");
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
