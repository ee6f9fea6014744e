// JPEG coding over libjpeg-turbo: pixel rows to a JPEG stream with our
// application segments, and JPEG streams back to rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zwjpeg {

// How pixels lie in memory: 1 byte grey, or 3 bytes in either order.
enum class PixelLayout { Grey, Rgb, Bgr };

constexpr unsigned bytes_per_pixel(PixelLayout l) {
    return l == PixelLayout::Grey ? 1 : 3;
}

// Rows to code: `height` rows, row y (from the top) at `top + y * step`.
// A negative step walks a bottom-up bitmap.
struct EncodeSource {
    const std::uint8_t* top = nullptr;
    std::ptrdiff_t step = 0;
    unsigned width = 0;
    unsigned height = 0;
    PixelLayout layout = PixelLayout::Grey;
};

// Rows `stride` bytes apart from `first`, `stored` of them, stored top row
// first or, when `bottom_up`, bottom row first.
inline EncodeSource StoredRows(const std::uint8_t* first, std::size_t stored, std::size_t stride,
                               bool bottom_up, unsigned width, unsigned height,
                               PixelLayout layout) {
    EncodeSource s;
    s.top = first + (bottom_up ? (stored - 1) * stride : 0);
    s.step = bottom_up ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
    s.width = width;
    s.height = height;
    s.layout = layout;
    return s;
}

// The quality every file of the library is written with.
inline constexpr int kQuality = 95;

struct EncodeOptions {
    int quality = kQuality;
    // JFIF density: unit 0 (aspect only), 1 (dots per inch), 2 (per cm).
    std::uint8_t density_unit = 0;
    std::uint16_t x_density = 1;
    std::uint16_t y_density = 1;
    // Data of APP9 segments, written after the JFIF segment in this order.
    std::span<const std::vector<std::uint8_t>> app9;
};

// False when the size is 0 or libjpeg refuses; `out` then holds nothing.
bool Encode(const EncodeSource& src, const EncodeOptions& options, std::vector<std::uint8_t>& out);

// Where the decoder puts the rows when not in its own memory: a block of
// the bytes asked for, or an empty span when they cannot be had.
using RowsAllocator = std::function<std::span<std::uint8_t>(std::uint64_t bytes)>;

// A decoded image: rows top first, `stride` bytes apart (padding bytes 0),
// in `rows`: the decoder's own `pixels`, or the allocator's block.
struct Decoded {
    unsigned width = 0;
    unsigned height = 0;
    unsigned components = 0; // in the file: 1 grey, 3 colour
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;
    std::span<std::uint8_t> rows;
};

struct DecodeOptions {
    PixelLayout layout = PixelLayout::Grey;
    std::size_t row_align = 4; // rows padded to a multiple of this
    std::size_t min_row = 0;   // rows at least this long (padding 0)
    // The largest image decoded, in pixels; larger ones fail before any
    // pixel memory is taken.
    std::uint64_t max_pixels = 0x7FFFFFFF;
    // When given, the rows go straight into its block (each byte written).
    const RowsAllocator* allocate = nullptr;
};

// Decodes a whole JPEG stream. False for data libjpeg cannot read, a colour
// conversion it cannot make, more than 500 scans, or a size beyond
// `max_pixels`. A stream that ends early decodes as far as it goes.
bool Decode(std::span<const std::uint8_t> stream, const DecodeOptions& options, Decoded& out);

// The same, reading the stream through `read` (which fills up to n bytes
// and returns how many; 0 at the end).
using StreamReader = std::function<std::size_t(std::uint8_t* buffer, std::size_t n)>;
bool Decode(const StreamReader& read, const DecodeOptions& options, Decoded& out);

} // namespace zwjpeg
