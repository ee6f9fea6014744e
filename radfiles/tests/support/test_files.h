// Helpers of the radiograph file tests: a scratch folder, files, and the
// outside checkers (libtiff's tools and Pillow) run on the files we write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace radfiles::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder for one test, below the test's own root.
std::filesystem::path scratch_folder(const std::string& name);

void write_file(const std::filesystem::path& path, const Bytes& bytes);
Bytes read_file(const std::filesystem::path& path);

// Runs a command (no shell); returns its exit code and its output.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult run(const std::vector<std::string>& argv);

// True when the program is on the PATH (or an absolute path that exists).
bool have_program(const std::string& name);

// libtiff's `tiffinfo -D` reads the file without an error; passes when
// tiffinfo is not installed.
::testing::AssertionResult TiffinfoReads(const std::filesystem::path& file);

// The Python interpreter that can import PIL, or empty.
std::string python_with_pil();

// The helper script beside these tests (make and decode images with Pillow).
std::filesystem::path pil_tool();

// An image as Pillow decodes it: "L" (one byte per pixel, 1-bit images
// expanded to 0/255) or "RGB" (three bytes), rows top first, not padded.
struct Decoded {
    std::string mode;
    unsigned width = 0, height = 0;
    Bytes pixels;
};
// Decodes frame `frame` of a file with Pillow; false when Pillow refuses it.
bool pil_decode(const std::filesystem::path& file, Decoded& out, int frame = 0);

// The first frame's bytes as stored ("P" palette indices or "L" greys), as
// Pillow reads them; false when Pillow is missing or the image is neither.
bool pil_indices(const std::filesystem::path& file, Decoded& out);

// A checked-in fixture (tests/fixtures, made by make_old_formats.sh).
std::filesystem::path fixture(const std::string& name);

// Compares a file the library wrote with its checked-in copy in
// tests/fixtures/written, naming the first byte that differs. With
// RADFILES_WRITE_FIXTURES set in the environment the copy is written
// instead, which is how those files are made.
::testing::AssertionResult SameAsWrittenFixture(const std::string& name, const Bytes& bytes);

// Little-endian numbers of a file image, for layout checks.
inline std::uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (std::uint32_t(le16(b, at + 2)) << 16);
}

} // namespace radfiles::test
