// The synthetic test picture and nearest-neighbour scaling.
#include <algorithm>

#include "zw/video_camera.h"

namespace zw::video {
namespace {

constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                          {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
// The mask 0xFFFF in pattern_frame() has to keep as many bits as there are dots.
constexpr int kDots = 16;

// Draws into a vector it does not own, which must hold width * height * 3 bytes. Rectangles
// exclude their right and bottom edges and are clipped there, so callers may pass corners outside
// the picture.
struct Canvas {
    std::vector<std::uint8_t>& rgb;
    std::uint32_t width, height;
    void fill(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, Rgb c) {
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = x0; x < x1; ++x) {
                auto* p = &rgb[(std::size_t{y} * width + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
};

// The strip of dots along the bottom: its top row and the dots' cells.
std::uint32_t dot_strip_top(std::uint32_t height) { return height - std::max(1u, height / 8); }
// 768 pixels give cells of 48. Below a width of 16 the cell stays at 1 and the last dots fall
// outside, so the number cannot be read back in full.
std::uint32_t dot_cell(std::uint32_t width) { return std::max(1u, width / kDots); }

}  // namespace

// Later shapes cover earlier ones: colour bars, moving grey block, dots with the frame number,
// then the red corner mark. The same n and size give the same picture.
std::vector<std::uint8_t> pattern_frame(std::uint64_t n, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    if (width == 0 || height == 0) return rgb;
    Canvas c{rgb, width, height};
    const std::uint32_t strip = dot_strip_top(height);
    // Each bar ends where the next begins, so rounding leaves no gap: a width of 100 gives edges
    // 0, 12, 25, 37 and so on up to 100.
    for (int b = 0; b < 8; ++b) c.fill(width * b / 8, 0, width * (b + 1) / 8, strip, kBars[b]);

    const std::uint32_t block = std::max(1u, std::min(width, height) / 6);
    // The fallback to 1 keeps the modulo below from dividing by zero in a picture one pixel wide.
    const std::uint32_t travel = width > block ? width - block : 1;
    // The block moves 8 pixels per frame and then starts over: at 768 x 576 it is 96 wide, travel
    // is 672, and frame 84 is back at 0.
    const auto bx = static_cast<std::uint32_t>((n * 8) % travel);
    const std::uint32_t by = strip > block ? (strip - block) / 2 : 0;
    c.fill(bx, by, bx + block, by + block, {128, 128, 128});

    const std::uint32_t cell = dot_cell(width);
    const auto bits = static_cast<std::uint32_t>(n & 0xFFFF);
    for (int i = 0; i < kDots; ++i) {
        // The highest bit is leftmost: for n = 5, dots 13 and 15, counted from 0, are white. From
        // frame 65536 on the numbers repeat.
        const bool on = (bits >> (kDots - 1 - i)) & 1;
        c.fill(i * cell, strip, (i + 1) * cell, height, on ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    }

    const std::uint32_t arm = std::max(2u, std::min(width, height) / 10);
    const std::uint32_t thick = std::max(1u, arm / 3);
    // The two legs differ in length, 57 and 114 pixels at 768 x 576, so a flipped, mirrored or
    // turned picture can be told apart.
    c.fill(0, 0, arm, thick, {255, 0, 0});
    c.fill(0, 0, thick, arm * 2, {255, 0, 0});
    return rgb;
}

// Gives back the low 16 bits of the frame number drawn by pattern_frame() at the same size. A
// buffer that is too short gives 0, the same value as frame 0.
std::uint32_t read_pattern_dots(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                std::uint32_t height) {
    if (rgb.size() < std::size_t{width} * height * 3 || height == 0) return 0;
    const std::uint32_t cell = dot_cell(width);
    // Samples the middle of the strip, row 540 of 576, and below the middle of each cell, away
    // from edges that scaling may blur or shift.
    const std::uint32_t y = (dot_strip_top(height) + height) / 2;
    std::uint32_t value = 0;
    for (int i = 0; i < kDots; ++i) {
        const std::uint32_t x = std::min(width - 1, i * cell + cell / 2);
        // Testing green against 128 tolerates small colour errors. Each step shifts the earlier
        // dots up, so the leftmost one ends as bit 15.
        value = (value << 1) | (rgb[(std::size_t{y} * width + x) * 3 + 1] >= 128 ? 1u : 0u);
    }
    return value;
}

std::vector<std::uint8_t> scale_rgb24(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t new_width,
                                      std::uint32_t new_height) {
    if (width == new_width && height == new_height) return rgb;
    std::vector<std::uint8_t> out(std::size_t{new_width} * new_height * 3);
    if (width == 0 || height == 0) return out;
    for (std::uint32_t y = 0; y < new_height; ++y) {
        // Multiplying before dividing keeps the index below the source height: 4 rows scaled to 2
        // take rows 0 and 2, and 2 scaled to 4 take 0, 0, 1, 1. Columns work the same way.
        const std::size_t sy = std::uint64_t{y} * height / new_height;
        for (std::uint32_t x = 0; x < new_width; ++x) {
            const std::size_t sx = std::uint64_t{x} * width / new_width;
            std::copy_n(&rgb[(sy * width + sx) * 3], 3, &out[(std::size_t{y} * new_width + x) * 3]);
        }
    }
    return out;
}

}  // namespace zw::video
