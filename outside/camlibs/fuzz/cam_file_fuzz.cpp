// The USB camera stand-in's ".cam" reader on any bytes: a header it takes
// must describe rows that the bytes hold, which are then copied out as
// GetImageFile copies them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "usb_camera_card.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BITMAPINFOHEADER h{};
    if (!camlib::card::read_cam_header(data, size, h)) return 0;
    const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * 3 + 3) / 4 * 4;
    const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    std::vector<std::uint8_t> pixels(stride * rows);
    std::memcpy(pixels.data(), data + sizeof h, pixels.size());
    return 0;
}
