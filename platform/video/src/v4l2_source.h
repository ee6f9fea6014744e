// Frames from a V4L2 device through libv4l2 (which converts any format the
// device has to RGB24).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zw::video {

struct V4l2Frame {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top-down RGB24
};

// One frame of `device` near the size asked for; on failure nullopt and `why`.
std::optional<V4l2Frame> read_v4l2_frame(const std::string& device, std::uint32_t width,
                                         std::uint32_t height, std::string& why);

}  // namespace zw::video
