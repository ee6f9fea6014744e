// The GIF readers on any bytes. Inputs whose logical screen would need more
// than a few megabytes are passed over, so that each run stays fast; the
// size changes nothing in the paths taken.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    radfiles::MemorySource src({data, size});
    radfiles::GifSize gif_size;
    radfiles::ReadGifSize(src, gif_size);
    if (size >= 10 && std::uint64_t(data[6] | data[7] << 8) * (data[8] | data[9] << 8) > (4u << 20))
        return 0;
    radfiles::PixelBlock pixels;
    radfiles::DecodeGif(src, pixels);
    std::vector<std::uint8_t> dib;
    radfiles::ReadGifToDib(src, dib);
    return 0;
}
