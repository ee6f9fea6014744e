/*
 * Turns raw scanner frames into one bottom-up packed bitmap held in a byte vector.
 * PackedDibFromFrames checks every layout first, then picks the grey path, the interleaved colour
 * path or the three-plane path. The paths count the complete rows, allocate the bitmap and convert
 * it sample by sample to 8 bits. The row and sample helpers do no checking of their own and rely
 * on UsableLayout having passed. Every refusal comes out as an empty vector.
 */
#include "sane_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "packed_dib.h"

namespace ztwain {
namespace {

int channels(FrameFormat format) {
    return format == FrameFormat::Rgb ? 3 : 1;
}

// Bits are rounded up to whole bytes: 10 grey pixels of 1 bit need (10 + 7) / 8 = 2 bytes, 100 RGB
// pixels of 8 bits need 300. The 64-bit casts keep the product from overflowing an int.
std::uint64_t needed_bytes_per_line(const FrameLayout& l) {
    return (static_cast<std::uint64_t>(l.pixels_per_line) *
                static_cast<std::uint64_t>(channels(FrameFormat(l.format))) *
                static_cast<std::uint64_t>(l.depth) +
            7) /
           8;
}

// Rows of the frame that hold all their bytes, at most the announced lines.
std::uint64_t full_rows(const Frame& f) {
    // bytes_per_line must be positive here, which UsableLayout ensures. 1050 bytes at 100 a line
    // make 10 rows and the last 50 bytes are dropped; a line count of -1 sets no upper limit.
    const std::uint64_t available = f.bytes.size() / static_cast<std::uint64_t>(f.layout.bytes_per_line);
    if (f.layout.lines < 0) return available;
    return std::min<std::uint64_t>(available, static_cast<std::uint64_t>(f.layout.lines));
}

// Sample `index` of a row as 8 bits. A grey 1-bit sample is black when set;
// a colour one is full intensity when set.
std::uint8_t sample(const std::uint8_t* row, int depth, std::uint64_t index, bool grey) {
    switch (depth) {
    case 1: {
        // The leftmost pixel is the highest bit: index 10 is in byte 1, shifted right by 5.
        const bool set = (row[index / 8] >> (7 - index % 8)) & 1;
        return grey ? (set ? 0 : 255) : (set ? 255 : 0);
    }
    case 16: {
        std::uint16_t v;
        // Copied rather than cast, as the row may not be aligned for 16-bit reads. The value is
        // taken in the machine's byte order, so 0x1234 gives 0x12.
        std::memcpy(&v, row + index * 2, 2);
        return static_cast<std::uint8_t>(v >> 8);
    }
    default:
        return row[index];
    }
}

// Makes the header and, for 8 bits, a grey ramp in which each index is its own brightness. The
// pixels are left for the caller to fill.
std::vector<std::uint8_t> make_bitmap(int width, std::uint64_t height, unsigned bits) {
    const BITMAPINFOHEADER header = packed_dib::make_header(width, static_cast<std::int32_t>(height), bits,
                                                            bits == 8 ? 256 : 0);
    // Tested before the allocation, so an oversized image gives an empty result instead of a huge
    // request.
    if (packed_dib::total_size(header) > kMaxBitmapBytes) return {};
    // The zero fill also clears the padding at the end of rows, which the pixel loops never write.
    std::vector<std::uint8_t> dib(packed_dib::total_size(header), 0);
    std::memcpy(dib.data(), &header, sizeof header);
    if (bits == 8) {
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        for (int i = 0; i < 256; ++i) {
            RGBQUAD& c = packed_dib::colors(h)[i];
            c.rgbRed = c.rgbGreen = c.rgbBlue = static_cast<BYTE>(i);
        }
    }
    return dib;
}

// Row y of the image (top down) in the bottom-up bitmap.
std::uint8_t* bitmap_row(std::vector<std::uint8_t>& dib, std::uint64_t y) {
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    const std::uint64_t stride = packed_dib::row_stride(h->biWidth, h->biBitCount);
    // In a bitmap 3 rows high, image row 0 goes to stored row 2 and image row 2 to stored row 0.
    return packed_dib::bits(h) + (packed_dib::abs_height(*h) - 1 - y) * stride;
}

std::vector<std::uint8_t> grey_bitmap(const Frame& f) {
    const std::uint64_t rows = full_rows(f);
    // UsableLayout bounds the width but not the line count, so the height is bounded here.
    if (rows == 0 || rows > kMaxSide) return {};
    std::vector<std::uint8_t> dib = make_bitmap(f.layout.pixels_per_line, rows, 8);
    if (dib.empty()) return dib;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const std::uint8_t* in = f.bytes.data() + y * static_cast<std::uint64_t>(f.layout.bytes_per_line);
        std::uint8_t* out = bitmap_row(dib, y);
        for (int x = 0; x < f.layout.pixels_per_line; ++x)
            out[x] = sample(in, f.layout.depth, static_cast<std::uint64_t>(x), true);
    }
    return dib;
}

// One colour frame, or three single-colour frames (red, green, blue).
std::vector<std::uint8_t> colour_bitmap(std::span<const Frame* const> planes, bool interleaved) {
    const FrameLayout& first = planes[0]->layout;
    std::uint64_t rows = full_rows(*planes[0]);
    // The shortest plane decides the height: planes of 100, 98 and 100 full rows give 98, and no
    // plane is read past its end.
    for (const Frame* p : planes) rows = std::min(rows, full_rows(*p));
    if (rows == 0 || rows > kMaxSide) return {};
    std::vector<std::uint8_t> dib = make_bitmap(first.pixels_per_line, rows, 24);
    if (dib.empty()) return dib;
    for (std::uint64_t y = 0; y < rows; ++y) {
        std::uint8_t* out = bitmap_row(dib, y);
        for (int c = 0; c < 3; ++c) {
            // Each plane is stepped by its own bytes_per_line, since planes may agree in width and
            // depth yet pad their rows differently.
            const Frame& f = *planes[interleaved ? 0 : c];
            const std::uint8_t* in = f.bytes.data() + y * static_cast<std::uint64_t>(f.layout.bytes_per_line);
            for (int x = 0; x < first.pixels_per_line; ++x) {
                // For pixel 2, interleaved red is read at index 6 and written at byte 8; from a
                // separate red plane it is read at index 2.
                const std::uint64_t index = interleaved ? static_cast<std::uint64_t>(x) * 3 + c
                                                        : static_cast<std::uint64_t>(x);
                // Packed bitmaps keep blue, green, red.
                out[static_cast<std::uint64_t>(x) * 3 + (2 - c)] = sample(in, f.layout.depth, index, false);
            }
        }
    }
    return dib;
}

} // namespace

bool UsableLayout(const FrameLayout& l) {
    if (l.format < 0 || l.format > 4) return false;
    if (l.depth != 1 && l.depth != 8 && l.depth != 16) return false;
    if (l.pixels_per_line <= 0 || l.pixels_per_line > kMaxSide) return false;
    if (l.bytes_per_line <= 0) return false;
    if (l.lines < -1) return false;
    // Rows may be longer than their pixels need, as padding, but not shorter: this keeps sample()
    // inside the row.
    return static_cast<std::uint64_t>(l.bytes_per_line) >= needed_bytes_per_line(l);
}

std::vector<std::uint8_t> PackedDibFromFrames(std::span<const Frame> frames) {
    if (frames.empty()) return {};
    for (const Frame& f : frames)
        if (!UsableLayout(f.layout)) return {};
    const auto format = FrameFormat(frames[0].layout.format);
    if (format == FrameFormat::Gray || format == FrameFormat::Rgb) {
        // A grey or RGB frame is a whole image by itself, so a second frame beside it is refused.
        if (frames.size() != 1) return {};
        if (format == FrameFormat::Gray) return grey_bitmap(frames[0]);
        const Frame* plane = &frames[0];
        return colour_bitmap(std::span<const Frame* const>(&plane, 1), true);
    }
    // Three passes: one frame of each colour, alike in width and depth.
    std::array<const Frame*, 3> planes{};
    for (const Frame& f : frames) {
        // Red, green and blue become 0, 1 and 2 in whatever order they come. Grey gives -2 and RGB
        // -1, both refused, as is a colour seen twice.
        const int format_index = f.layout.format - static_cast<int>(FrameFormat::Red);
        if (format_index < 0 || format_index > 2 || planes[static_cast<std::size_t>(format_index)]) return {};
        if (f.layout.pixels_per_line != frames[0].layout.pixels_per_line ||
            f.layout.depth != frames[0].layout.depth)
            return {};
        planes[static_cast<std::size_t>(format_index)] = &f;
    }
    // Reached with a gap when fewer than three passes came; colour_bitmap reads all three planes
    // without testing them.
    if (!planes[0] || !planes[1] || !planes[2]) return {};
    return colour_bitmap(planes, false);
}

} // namespace ztwain
