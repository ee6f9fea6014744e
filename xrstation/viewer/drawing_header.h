// The header and 256-entry colour table a drawing hands to the device: a
// private copy, so that the image's own table is never written.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "win/bitmap_types.h"

struct DrawingHeader {
    BITMAPINFOHEADER header;
    std::array<RGBQUAD, 256> colours;

    // The image's header without extensions, its colour table to be filled.
    explicit DrawingHeader(const BITMAPINFOHEADER& image, std::uint32_t colour_count)
        : header(image), colours{} {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biClrUsed = colour_count;
        header.biClrImportant = 0;
    }
    // 16-bit palette indices in place of the colours (DIB_PAL_COLORS).
    void set_indices(const std::array<WORD, 256>& indices) {
        static_assert(sizeof indices <= sizeof colours);
        std::memcpy(colours.data(), indices.data(), sizeof indices);
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};
static_assert(sizeof(DrawingHeader) == sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
