// The JPEG library's readers on any bytes: the marker walk, the information
// segment, the record rules and every pixel reader. Images are decoded only
// up to a million pixels, so that each run stays fast.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jpeg_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t kMaxPixels = 1u << 20;
    const std::span<const std::uint8_t> stream(data, size);
    RadioInfo record{};
    radio_info::sign(record);
    record.image_marker = radio_info::kBitmapMarker;
    std::vector<std::vector<std::uint8_t>> drawings;
    zwjpeg::ReadJpegRadioInfo(stream, record, true, nullptr, drawings);
    radfiles::PixelBlock block;
    zwjpeg::ReadJpegMainRadio(stream, block, kMaxPixels);
    zwjpeg::ReadJpegSmallRadio(stream, block, kMaxPixels);
    zwjpeg::ReadJpegStill(stream, block, kMaxPixels);
    std::vector<std::uint8_t> dib;
    zwjpeg::ReadJpegToDib(stream, dib, kMaxPixels);
    return 0;
}
