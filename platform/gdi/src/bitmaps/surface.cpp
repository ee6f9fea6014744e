#include <algorithm>
#include <cstring>

#include "color.h"
#include "system_palette.h"
#include "zw/gdi_surface.h"
#include "packed_dib.h"

namespace zw::gdi {

namespace {

std::size_t stride_for(int width, int bits_per_pixel) {
    // Every surface row is padded to 4 bytes, as DIB rows are, so that the
    // bits of a 1-, 8- or 32-bit DIB section can be drawn on in place.
    return static_cast<std::size_t>(packed_dib::row_stride(width, static_cast<unsigned>(bits_per_pixel)));
}

}  // namespace

Surface::Surface(int width, int height, int bits_per_pixel)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), bits_per_pixel_(bits_per_pixel) {
    allocate();
}

Surface::Surface(int width, int height, int bits_per_pixel, std::uint8_t* memory, std::ptrdiff_t row_step)
    : width_(width), height_(height), bits_per_pixel_(bits_per_pixel), external_(true) {
    stride_ = static_cast<std::size_t>(row_step < 0 ? -row_step : row_step);
    step_ = row_step;
    base_ = memory;
    lowest_ = row_step < 0 && height > 0 ? memory + static_cast<std::ptrdiff_t>(height - 1) * row_step : memory;
}

Surface::Surface(const Surface& other)
    : width_(other.width_), height_(other.height_), bits_per_pixel_(other.bits_per_pixel_),
      color_table_(other.color_table_) {
    allocate();
    std::size_t bytes = std::min(stride_, other.stride_);
    if (bytes == 0) return; // a surface without columns has no rows to copy
    for (int y = 0; y < height_; ++y) std::memcpy(row(y), other.row(y), bytes);
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    bits_per_pixel_ = other.bits_per_pixel_;
    color_table_ = other.color_table_;
    external_ = false;
    const std::size_t stride = stride_for(width_, bits_per_pixel_);
    if (stride <= other.stride_) {
        // Every byte is copied over: the buffer is reused as it is, without
        // clearing it first (the screen is copied so at every composition).
        stride_ = stride;
        pixels_.resize(stride_ * static_cast<std::size_t>(height_));
        base_ = lowest_ = pixels_.data();
        step_ = static_cast<std::ptrdiff_t>(stride_);
    } else {
        allocate();
    }
    std::size_t bytes = std::min(stride_, other.stride_);
    if (bytes > 0) // a surface without columns has no rows to copy
        for (int y = 0; y < height_; ++y) std::memcpy(row(y), other.row(y), bytes);
    return *this;
}

void Surface::allocate() {
    stride_ = stride_for(width_, bits_per_pixel_);
    pixels_.assign(stride_ * static_cast<std::size_t>(height_), 0);
    base_ = lowest_ = pixels_.data();
    step_ = static_cast<std::ptrdiff_t>(stride_);
}

void Surface::resize(int width, int height) {
    if (external_) return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    const std::size_t new_stride = stride_for(width, bits_per_pixel_);
    const std::size_t new_bytes = new_stride * static_cast<std::size_t>(height);
    if (new_bytes > 0 && new_bytes <= pixels_.capacity() && new_bytes >= pixels_.capacity() / 2) {
        // Relaid in the buffer the surface already has: a window sized back
        // and forth (the viewer nudges its own on every new image) faults no
        // fresh pages in. Rows keep what they showed; new bytes are zero.
        const std::size_t old_stride = stride_;
        const std::size_t bytes = std::min(new_stride, old_stride);
        const int rows = std::min(height_, height);
        if (new_bytes > pixels_.size()) pixels_.resize(new_bytes);
        std::uint8_t* p = pixels_.data();
        auto move_row = [&](int y) {
            std::uint8_t* to = p + static_cast<std::size_t>(y) * new_stride;
            std::memmove(to, p + static_cast<std::size_t>(y) * old_stride, bytes);
            std::memset(to + bytes, 0, new_stride - bytes);
        };
        if (new_stride <= old_stride)
            for (int y = 0; y < rows; ++y) move_row(y);
        else
            for (int y = rows - 1; y >= 0; --y) move_row(y);
        std::memset(p + static_cast<std::size_t>(rows) * new_stride, 0,
                    static_cast<std::size_t>(height - rows) * new_stride);
        pixels_.resize(new_bytes);
        width_ = width;
        height_ = height;
        stride_ = new_stride;
        base_ = lowest_ = pixels_.data();
        step_ = static_cast<std::ptrdiff_t>(stride_);
        return;
    }
    std::vector<std::uint8_t> old = std::move(pixels_);
    std::size_t old_stride = stride_;
    int old_height = height_;
    width_ = width;
    height_ = height;
    allocate();
    std::size_t bytes = std::min(stride_, old_stride);
    int rows = std::min(old_height, height_);
    if (bytes == 0) return; // nothing kept from a surface without columns
    for (int y = 0; y < rows; ++y) std::memcpy(row(y), old.data() + static_cast<std::size_t>(y) * old_stride, bytes);
}

COLORREF Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID_VALUE;
    const std::uint8_t* r = row(y);
    std::uint32_t rgb;
    switch (bits_per_pixel_) {
    case 32: {
        std::uint32_t v;
        std::memcpy(&v, r + 4 * x, 4);
        rgb = v & 0xFFFFFF;
        break;
    }
    case 8: {
        std::uint8_t i = r[x];
        if (!color_table_.empty())
            rgb = i < color_table_.size() ? color_table_[i] : 0;
        else
            rgb = system_palette_rgb(i);
        break;
    }
    case 1: {
        int bit = (r[x >> 3] >> (7 - (x & 7))) & 1;
        if (color_table_.size() >= 2)
            rgb = color_table_[bit];
        else
            rgb = bit ? 0xFFFFFF : 0;
        break;
    }
    default: return CLR_INVALID_VALUE;
    }
    return rgb_to_colorref(rgb);
}

}  // namespace zw::gdi
