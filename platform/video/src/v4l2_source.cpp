/*
 * Takes a single picture from a capture device in one call: open, set the format, read, close. The
 * driver may change the requested size, so the result carries the size it settled on. Rows are
 * then copied without their padding, giving tightly packed RGB24.
 */
#include "v4l2_source.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

namespace zw::video {
namespace {

// Owns the descriptor and closes it on every return path; copying is deleted so that it is not
// closed twice.
struct Device {
    int fd = -1;
    explicit Device(const std::string& path) : fd(v4l2_open(path.c_str(), O_RDWR)) {}
    ~Device() {
        if (fd >= 0) v4l2_close(fd);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

}  // namespace

std::optional<V4l2Frame> read_v4l2_frame(const std::string& device, std::uint32_t width,
                                         std::uint32_t height, std::string& why) {
    Device d(device);
    if (d.fd < 0) {
        why = "V4L2 device " + device + ": " + std::strerror(errno);
        return std::nullopt;
    }
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = width;
    fmt.fmt.pix.height = height;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // The call can succeed with a different format filled in, so the pixel format is checked again
    // afterwards.
    if (v4l2_ioctl(d.fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
        why = "V4L2 device " + device + ": no RGB24 format";
        return std::nullopt;
    }
    V4l2Frame f;
    f.width = fmt.fmt.pix.width;
    f.height = fmt.fmt.pix.height;
    const std::size_t row = std::size_t{f.width} * 3;
    // A line length of 0 is taken as unpadded rows. With 322 pixels a row is 966 bytes; if the
    // stride is 968, the last 2 bytes are dropped below.
    const std::size_t stride = fmt.fmt.pix.bytesperline ? fmt.fmt.pix.bytesperline : row;
    std::vector<std::uint8_t> raw(stride * f.height);
    const auto got = v4l2_read(d.fd, raw.data(), raw.size());
    // A stride shorter than a row would make the copy below read past the end of `raw`.
    if (got < static_cast<ssize_t>(raw.size()) || stride < row) {
        why = "V4L2 device " + device + ": no frame read";
        return std::nullopt;
    }
    f.rgb.resize(row * f.height);
    for (std::uint32_t y = 0; y < f.height; ++y) std::memcpy(&f.rgb[y * row], &raw[y * stride], row);
    return f;
}

}  // namespace zw::video
