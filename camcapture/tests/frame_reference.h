// 24-bit frames and what the capture window makes of them, written from
// the rules apart from the library: crop, resample on even rows,
// deinterlace. Frames are packed 24-bit images, bottom-up.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "win/bitmap_types.h"

namespace camtest {

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;  // bottom-up, padded to 4

    // Row bytes rounded up to a multiple of 4: a width of 33 has 99 bytes of pixels and a stride
    // of 100.
    int stride() const { return (width * 3 + 3) / 4 * 4; }
    const std::uint8_t* at(int x, int row) const { return rows.data() + row * stride() + 3 * x; }
    std::uint8_t* at(int x, int row) { return rows.data() + row * stride() + 3 * x; }
};

// Takes a block with the rows right behind a 40-byte header, so there must be no colour table. The
// height must be positive and the block must hold all its rows, as neither is checked here.
inline Frame frame_of(const std::vector<std::uint8_t>& packed) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, packed.data(), sizeof h);
    Frame f{h.biWidth, h.biHeight, {}};
    f.rows.assign(packed.begin() + 40, packed.begin() + 40 + f.stride() * f.height);
    return f;
}

inline Frame sized(int width, int height) {
    Frame f{width, height, {}};
    f.rows.assign(static_cast<std::size_t>(f.stride() * height), 0);
    return f;
}

// Columns from crop_x / 2, rows from crop_y / 4 above the bottom.
inline Frame crop(const Frame& src, int crop_x, int crop_y) {
    Frame out = sized(src.width - crop_x, src.height - crop_y);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) std::memcpy(out.at(x, y), src.at(x + crop_x / 2, y + crop_y / 4), 3);
    return out;
}

// Column and row are rounded down, then the row is lowered to an even one: from 566 rows to 540,
// row 539 takes row 564 and row 1 takes row 0. Even an equal size changes the image, as odd rows
// repeat the row below them.
inline Frame resample(const Frame& src, int width, int height) {
    Frame out = sized(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(out.at(x, y), src.at(x * src.width / width, (y * src.height / height) / 2 * 2), 3);
    return out;
}

inline Frame deinterlace(const Frame& src) {
    Frame out = src;
    // The last row averaged is height - 3: of 576 rows, row 573 is averaged and row 575, with no
    // row above it, stays.
    for (int r = 1; r + 2 < src.height; r += 2)
        for (int i = 0; i < src.width * 3; ++i) out.at(0, r)[i] = static_cast<std::uint8_t>((src.at(0, r - 1)[i] + src.at(0, r + 1)[i]) / 2);
    return out;
}

inline Frame mirror(const Frame& src) {
    Frame out = src;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) std::memcpy(out.at(x, y), src.at(src.width - 1 - x, y), 3);
    return out;
}

inline Frame flip(const Frame& src) {
    Frame out = src;
    for (int y = 0; y < src.height; ++y)
        std::memcpy(out.at(0, y), src.at(0, src.height - 1 - y), static_cast<std::size_t>(src.width * 3));
    return out;
}

}  // namespace camtest
