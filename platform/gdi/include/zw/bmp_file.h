// BMP picture files and the packed DIB the system uses everywhere (a
// BITMAPINFOHEADER, its colour table, then the rows). The reader checks
// every length against the bytes actually there and refuses headers that
// contradict their rows (more colours than the bits index, an image size
// below the rows' size); it turns the old core
// header, the larger V4/V5 headers and RLE compression into the plain
// packed layout, so callers see one form only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zw::gdi::bmp {

struct ReadResult {
    std::vector<std::uint8_t> dib;  // the packed DIB, when error is empty
    std::string error;              // what is wrong with the bytes
    bool ok() const { return error.empty(); }
};

// A whole .bmp file (file header included).
ReadResult read_bmp(std::span<const std::uint8_t> file);
// A packed DIB (as in an RT_BITMAP resource or on the clipboard).
ReadResult read_packed_dib(std::span<const std::uint8_t> data);

// A .bmp file of a packed DIB (uncompressed, checked first); empty when
// the DIB is not well formed.
std::vector<std::uint8_t> write_bmp(std::span<const std::uint8_t> packed_dib);

// The largest picture the reader accepts: 2^26 pixels (8192 x 8192, far
// beyond any radiograph), so a small compressed file cannot make it
// allocate gigabytes.
inline constexpr std::uint64_t kMaxPixels = 1ull << 26;

}  // namespace zw::gdi::bmp
