// Bitmap files on any bytes: a file that is accepted gives a packed DIB
// whose header, colours and rows all lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bmp_file.h"
#include "packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dib = uikit32::PackBmpFile({data, size});
    if (!dib) return 0;
    BITMAPINFOHEADER h;
    if (dib->size() < sizeof h) __builtin_trap();
    std::memcpy(&h, dib->data(), sizeof h);
    if (!packed_dib::is_valid(h, dib->size())) __builtin_trap();
    return 0;
}
