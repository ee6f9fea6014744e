// BMP files, packed DIBs and icon files come from users: none of them may
// make the readers read outside the bytes given or build a bad picture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "packed_dib.h"
#include "pictures.h"
#include "win/gdi.h"
#include "zw/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    for (auto result : {zw::gdi::bmp::read_bmp(bytes), zw::gdi::bmp::read_packed_dib(bytes)}) {
        if (!result.ok()) continue;
        // What the reader hands out is a well-formed packed DIB that draws.
        BITMAPINFOHEADER h;
        if (result.dib.size() < sizeof(h)) __builtin_trap();
        std::memcpy(&h, result.dib.data(), sizeof(h));
        if (!packed_dib::is_valid(h, result.dib.size())) __builtin_trap();
        if (static_cast<std::uint64_t>(h.biWidth) * packed_dib::abs_height(h) <= 4096) {
            HBITMAP b = zw::gdi::bitmap_from_dib(result.dib, zw::gdi::BitmapKind::Screen);
            DeleteObject(b);
        }
    }
    if (HICON icon = zw::gdi::icon_from_file_bytes(bytes, true, 0, 0, false)) DestroyIcon(icon);
    if (HICON icon = zw::gdi::icon_from_image(bytes, true, POINT{0, 0}, 0, 0)) DestroyIcon(icon);
    return 0;
}
