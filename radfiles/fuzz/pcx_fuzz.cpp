// The PCX readers on any bytes; images declared larger than a few megabytes
// are passed over, so that each run stays fast.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    radfiles::MemorySource src({data, size});
    if (size >= radfiles::kPcxHeaderSize) {
        radfiles::PcxHeader h;
        if (radfiles::ReadPcxHeader(std::span<const std::uint8_t, 128>(data, 128), h) &&
            std::uint64_t(h.row_length()) * h.height > (4u << 20))
            return 0;
    }
    radfiles::PixelBlock pixels;
    radfiles::ReadPcxImage(src, pixels);
    std::vector<std::uint8_t> dib;
    radfiles::ReadPcxToDib(src, dib);
    std::vector<std::uint8_t> row(1 + (size > 0 ? data[0] : 0));
    radfiles::DecodePcxRow({data, size}, row);
    return 0;
}
