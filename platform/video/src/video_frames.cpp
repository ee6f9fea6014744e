/*
 * Builds packed DIBs, which are a header, a palette at 8 bits and then the pixels, out of top-down
 * RGB24 pictures. The header and palette are made first, and their length is the offset at which
 * the pixels start. A camera frame is fetched at the wanted size, optionally mixed with the
 * following one, and then converted to the requested depth. If there is no frame, the result is a
 * black picture of the same layout.
 */
#include "zw/video_frames.h"

#include <cstring>

#include "packed_dib.h"
#include "zw/video_camera.h"

namespace zw::video {

// Returns the part before the pixels: 40 bytes, or 40 + 256 * 4 = 1064 bytes at 8 bits.
std::vector<std::uint8_t> capture_format(std::uint32_t width, std::uint32_t height, int bits) {
    const std::uint32_t colors = bits == 8 ? 256 : 0;
    BITMAPINFOHEADER h = packed_dib::make_header(static_cast<std::int32_t>(width),
                                                 static_cast<std::int32_t>(height), static_cast<unsigned>(bits), colors);
    h.biSizeImage = static_cast<DWORD>(packed_dib::image_size(h));
    std::vector<std::uint8_t> out(sizeof h + colors * 4);
    std::memcpy(out.data(), &h, sizeof h);
    for (std::uint32_t i = 0; i < colors; ++i) {
        // Palette entry i is the grey level i, which lets packed_from_rgb() store brightness
        // directly as the index.
        RGBQUAD q{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        std::memcpy(&out[sizeof h + i * 4], &q, 4);
    }
    return out;
}

std::vector<std::uint8_t> packed_from_rgb(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                          std::uint32_t height, int bits) {
    std::vector<std::uint8_t> out = capture_format(width, height, bits);
    const std::size_t offset = out.size();
    const std::uint64_t stride = packed_dib::row_stride(width, static_cast<unsigned>(bits));
    out.resize(offset + stride * height);
    // The resized buffer is zero, and zero is black at every depth here, since palette entry 0 is
    // black too.
    if (rgb.size() < std::size_t{width} * height * 3) return out;  // black
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are stored bottom first: with a height of 4, source row 0 goes to stored row 3.
        // Padding at the row ends stays zero.
        std::uint8_t* row = &out[offset + (height - 1 - y) * stride];
        const std::uint8_t* src = &rgb[std::size_t{y} * width * 3];
        for (std::uint32_t x = 0; x < width; ++x, src += 3) {
            const std::uint8_t r = src[0], g = src[1], b = src[2];
            switch (bits) {
            case 8:
                // The weights add up to 256, so white stays (256 * 255 + 128) >> 8 = 255.
                row[x] = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
                break;
            case 16: {
                // Keeps the top five bits of each colour: pure red becomes 0x7C00, stored as the
                // bytes 00 and 7C.
                const unsigned w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                row[x * 2] = static_cast<std::uint8_t>(w & 0xFF);
                row[x * 2 + 1] = static_cast<std::uint8_t>(w >> 8);
                break;
            }
            default: {
                const unsigned bpp = static_cast<unsigned>(bits) / 8;
                row[x * bpp] = b, row[x * bpp + 1] = g, row[x * bpp + 2] = r;
            }
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> packed_camera_frame(std::uint64_t n, std::uint32_t width, std::uint32_t height,
                                              int bits, bool interlaced) {
    auto frame = camera_frame(n, width, height);
    if (!frame) return packed_from_rgb({}, width, height, bits);
    if (interlaced) {
        if (auto next = camera_frame(n + 1, width, height)) {
            const std::size_t row = std::size_t{width} * 3;
            // Odd rows come from frame n + 1 and even rows from frame n, so moving parts show a
            // comb. If the next frame is missing, frame n is used whole.
            for (std::uint32_t y = 1; y < height; y += 2)
                std::memcpy(&frame->rgb[y * row], &next->rgb[y * row], row);
        }
    }
    return packed_from_rgb(frame->rgb, width, height, bits);
}

}  // namespace zw::video
