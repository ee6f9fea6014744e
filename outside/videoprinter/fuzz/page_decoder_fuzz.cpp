// The printer model's decoder on any byte stream.
#include <cstddef>
#include <cstdint>

#include "printer_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    videoprinter::PageDecoder decoder;
    for (std::size_t i = 0; i < size; ++i) decoder.feed(data[i]);
    for (const auto& page : decoder.take_pages())
        if (page.pixels.size() != 900u * 612u) __builtin_trap();
    return 0;
}
