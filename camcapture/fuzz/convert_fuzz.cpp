// The row converters on any width and height (from the first four bytes)
// over the rest of the input as pixels, each buffer exactly as large as the
// rows it holds, so a read or write past a row end shows under ASan.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int width = (data[0] | data[1] << 8) % 2049;
    const int height = data[2] % 33;
    const bool to_rgb = data[3] & 1;
    data += 4;
    size -= 4;
    const std::size_t rgb = camcapture::Rgb24RowBytes(static_cast<std::size_t>(width)) *
                            static_cast<std::size_t>(height);
    const std::size_t yuv = camcapture::Yuy2RowBytes(static_cast<std::size_t>(width)) *
                            static_cast<std::size_t>(height);
    std::vector<BYTE> source(to_rgb ? yuv : rgb), destination(to_rgb ? rgb : yuv);
    for (std::size_t i = 0; i < source.size() && size; ++i) source[i] = data[i % size];
    if (to_rgb)
        camcapture::ConvertYuy2ToRgb24(destination.data(), source.data(), width, height);
    else
        camcapture::ConvertRgb24ToYuy2(source.data(), destination.data(), width, height);
    std::vector<BYTE> copy(size);
    camcapture::BlockCopy(copy.data(), data, size);
    camcapture::EndBlockCopies();
    return 0;
}
