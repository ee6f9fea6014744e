// Small packed bitmaps for the toolkit's tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "dibkit/image_view.h"
#include "win/memory.h"

namespace dibkit_test {

// Owns a global block for the length of a test.
class Block {
  public:
    explicit Block(HGLOBAL h = nullptr) : h_(h) {}
    ~Block() {
        if (h_) GlobalFree(h_);
    }
    Block(Block&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Block& operator=(Block&& o) noexcept {
        std::swap(h_, o.h_);
        return *this;
    }
    HGLOBAL get() const { return h_; }
    explicit operator bool() const { return static_cast<bool>(h_); }

  private:
    HGLOBAL h_;
};

using GreyFill = std::function<std::uint8_t(int x, int y)>;
using RgbFill = std::function<std::array<std::uint8_t, 3>(int x, int y)>; // blue, green, red

Block grey_image(int width, int height, const GreyFill& fill);
Block rgb_image(int width, int height, const RgbFill& fill);

// Pixel bytes of a block, row after row in storage order, without padding.
std::vector<std::uint8_t> pixels(HGLOBAL dib);
std::uint8_t grey_at(HGLOBAL dib, int x, int y);
std::array<std::uint8_t, 3> rgb_at(HGLOBAL dib, int x, int y);
// Every padding byte of every row is 0.
bool padding_is_zero(HGLOBAL dib);

// An image in plain memory, laid out as in a packed bitmap.
struct Buffer {
    std::vector<std::uint8_t> bytes;
    dibkit::ImageView view;

    Buffer(int width, int height, int bytes_per_pixel);
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer&) = delete;
    std::uint8_t& at(int x, int y, int channel = 0) { return view.pixel(x, y)[channel]; }
    std::uint8_t at(int x, int y, int channel = 0) const { return view.pixel(x, y)[channel]; }
};
Buffer grey_buffer(int width, int height, const GreyFill& fill);

// A deterministic pseudo-random level for (x, y, seed).
std::uint8_t noise(int x, int y, int seed = 0);

} // namespace dibkit_test
