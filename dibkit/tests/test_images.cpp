/*
 * Builds small test bitmaps from a function of x and y and reads their pixels back. Global blocks
 * are written between a lock and an unlock, while the readers share one helper that locks the
 * block, wraps it in an image view and unlocks it again. Buffer offers the same row layout in
 * ordinary memory for tests that call the resamplers on views directly.
 */
#include "test_images.h"

#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"

namespace dibkit_test {

Block grey_image(int width, int height, const GreyFill& fill) {
    Block b(NewDib(width, height, 8));
    // A failed allocation comes back as an empty Block, which the caller can test before use.
    if (!b) return b;
    BYTE* bits = LockDibBits(b.get());
    const auto stride = packed_dib::row_stride(width, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[y * stride + x] = fill(x, y);
    UnlockDib(b.get());
    return b;
}

Block rgb_image(int width, int height, const RgbFill& fill) {
    Block b(NewDib(width, height, 24));
    if (!b) return b;
    BYTE* bits = LockDibBits(b.get());
    const auto stride = packed_dib::row_stride(width, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = fill(x, y);
            // Bytes go in as the fill returns them: blue, green, red. Rows advance by the stride,
            // so 7 pixels take 21 bytes and the next row starts at 24.
            std::memcpy(bits + y * stride + 3 * x, c.data(), 3);
        }
    UnlockDib(b.get());
    return b;
}

namespace {
// The result is returned by value after the unlock, so f must not hand back the view or a pointer
// into the block. The block must hold whole bytes per pixel, as the bit count is divided by 8.
template <class F>
auto with_rows(HGLOBAL dib, F f) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    const auto view =
        dibkit::make_view(packed_dib::bits(h), h->biWidth, h->biHeight, h->biBitCount / 8);
    auto result = f(view);
    GlobalUnlock(dib);
    return result;
}
} // namespace

std::vector<std::uint8_t> pixels(HGLOBAL dib) {
    return with_rows(dib, [](dibkit::ImageView v) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < v.height; ++y)
            out.insert(out.end(), v.row(y), v.row(y) + v.row_bytes());
        return out;
    });
}

std::uint8_t grey_at(HGLOBAL dib, int x, int y) {
    return with_rows(dib, [&](dibkit::ImageView v) { return *v.pixel(x, y); });
}

// Expects a 24-bit block and returns blue, green, red, as rgb_image stores them.
std::array<std::uint8_t, 3> rgb_at(HGLOBAL dib, int x, int y) {
    return with_rows(dib, [&](dibkit::ImageView v) {
        const std::uint8_t* p = v.pixel(x, y);
        return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
    });
}

bool padding_is_zero(HGLOBAL dib) {
    return with_rows(dib, [](dibkit::ImageView v) {
        // Rows whose pixels fill the stride have no padding and pass.
        for (int y = 0; y < v.height; ++y)
            for (std::size_t i = v.row_bytes(); i < v.stride; ++i)
                if (v.row(y)[i] != 0) return false;
        return true;
    });
}

Buffer::Buffer(int width, int height, int bytes_per_pixel) {
    // The view is made without memory first because its stride decides how much to allocate; the
    // pointer follows once the bytes exist.
    view = dibkit::make_view<std::uint8_t>(nullptr, width, height, bytes_per_pixel);
    bytes.assign(view.stride * static_cast<std::size_t>(height), 0);
    view.bits = bytes.data();
}

Buffer::Buffer(const Buffer& other) : bytes(other.bytes), view(other.view) {
    // The copied view still points at the other buffer's bytes and must be moved to this one's.
    view.bits = bytes.data();
}

Buffer grey_buffer(int width, int height, const GreyFill& fill) {
    Buffer b(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.at(x, y) = fill(x, y);
    return b;
}

std::uint8_t noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so the levels are the same on every run and tests
    // can recompute them as expected values.
    std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return static_cast<std::uint8_t>(v);
}

} // namespace dibkit_test
