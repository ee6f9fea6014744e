// JPEG files and streams as packed bitmaps and pixel rows.
#include <cstring>

#include "file_access.h"
#include "image_ops.h"
#include "jpeg_exports.h"
#include "jpeg_radio.h"
#include "record_blocks.h"
#include "win/bitmap_types.h"

namespace zwjpeg {

using namespace radfiles;

// The three outputs are optional and stay untouched when loading or decoding fails.
HGLOBAL WINAPI JpgGetDib(LPCSTR path, int* width, int* height, int* bits) {
    std::vector<std::uint8_t> bytes, dib;
    if (!LoadFile(path, bytes) || !ReadJpegToDib(bytes, dib)) return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    if (width) *width = h.biWidth;
    if (height) *height = h.biHeight;
    if (bits) *bits = h.biBitCount;
    return NewBlock(dib);
}

// Mode 0 keeps the image's own size and reports stride and height through a and b. Other modes
// read the row length from a and the sample count from c, and leave b alone. A failed read counts
// as the end of the data.
HGLOBAL WINAPI JpgReadStrip(HANDLE file, int* a, void* b, int* c, int mode) {
    const StreamReader read = [file](std::uint8_t* buffer, std::size_t n) -> std::size_t {
        DWORD got = 0;
        if (!ReadFile(file, buffer, static_cast<DWORD>(n), &got, nullptr)) return 0;
        return got;
    };
    Decoded d;
    if (mode == 0) {
        if (!Decode(read, {PixelLayout::Grey, 4, 0, kMaxBlockBytes}, d)) return nullptr;
        if (a) *a = static_cast<int>(d.stride);
        if (b) *static_cast<int*>(b) = static_cast<int>(d.height);
        return NewBlock(d.rows);
    }
    // Rows of the caller's length, cut or padded with zeros.
    if (!a || !c || *a <= 0) return nullptr;
    const auto row = static_cast<std::size_t>(*a);
    const PixelLayout layout = *c == 3 ? PixelLayout::Bgr : PixelLayout::Grey;
    // The row length as minimum keeps each copy below inside its decoded row. With *a = 100, a
    // grey image 80 wide gets 20 zeros per row, and one 120 wide loses 20 bytes.
    if (!Decode(read, {layout, 1, row, kMaxBlockBytes}, d)) return nullptr;
    std::vector<std::uint8_t> rows(row * d.height);
    for (unsigned y = 0; y < d.height; ++y)
        std::memcpy(rows.data() + y * row, d.rows.data() + y * d.stride, row);
    return NewBlock(rows);
}

} // namespace zwjpeg
