// Quarter and half turns, mirror and flip of packed bitmaps.
#include <algorithm>
#include <bit>
#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "dibkit/pixel_ops.h"
#include "locked_dib.h"

namespace dibkit {
namespace {

// Column j must sit at bits 8j to 8j + 7 of a loaded word, or the shifts in transpose8x8 would
// move the wrong pixels.
static_assert(std::endian::native == std::endian::little,
              "the 8 x 8 transposes read rows as little-endian words");

// Copying through memcpy allows any address, as blocks and row ends need not lie on 8-byte
// boundaries.
std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Exchanges the off-diagonal halves of 2 x 2 blocks of `shift` bits between
// words a and b (rows of the block).
inline void swap_blocks(std::uint64_t& a, std::uint64_t& b, unsigned shift, std::uint64_t mask) {
    // t holds the bits in which the upper halves of a differ from the lower halves of b, so two
    // XORs exchange them. With shift 8, bytes a0 a1 and b0 b1 become a0 b0 and a1 b1. The mask
    // must select the lower half of each group of 2 x shift bits.
    const std::uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Transposes an 8 x 8 byte block held as eight words (word i = row i, byte j
// = column j): 2 x 2 blocks of bytes, then of 16-bit pairs, then of 32-bit
// halves.
inline void transpose8x8(std::uint64_t (&x)[8]) {
    constexpr std::uint64_t m8 = 0x00FF00FF00FF00FFull;
    constexpr std::uint64_t m16 = 0x0000FFFF0000FFFFull;
    constexpr std::uint64_t m32 = 0x00000000FFFFFFFFull;
    // Each round exchanges one bit of the row number with the same bit of the column number. The
    // byte at row 0, column 5 goes to row 1, column 4 in the first round, stays in the second and
    // reaches row 5, column 0 in the third.
    swap_blocks(x[0], x[1], 8, m8);
    swap_blocks(x[2], x[3], 8, m8);
    swap_blocks(x[4], x[5], 8, m8);
    swap_blocks(x[6], x[7], 8, m8);
    swap_blocks(x[0], x[2], 16, m16);
    swap_blocks(x[1], x[3], 16, m16);
    swap_blocks(x[4], x[6], 16, m16);
    swap_blocks(x[5], x[7], 16, m16);
    swap_blocks(x[0], x[4], 32, m32);
    swap_blocks(x[1], x[5], 32, m32);
    swap_blocks(x[2], x[6], 32, m32);
    swap_blocks(x[3], x[7], 32, m32);
}

// Target pixel (column k, row r) takes source pixel (column r', row k') where
// r' = r and k' = H - 1 - k (counter-clockwise) or r' = W - 1 - r and k' = k
// (clockwise). Works in square tiles so that both images stay in cache.
template <int Bytes, bool Clockwise>
void turn_tiled(ConstImageView src, ImageView dst) {
    constexpr std::int64_t tile = 32;
    const std::int64_t W = src.width;
    const std::int64_t H = src.height;
    // r counts target rows, of which there are W, and k counts target columns, of which there are
    // H.
    for (std::int64_t r0 = 0; r0 < W; r0 += tile) {
        const std::int64_t r1 = std::min(W, r0 + tile);
        for (std::int64_t k0 = 0; k0 < H; k0 += tile) {
            const std::int64_t k1 = std::min(H, k0 + tile);
            for (std::int64_t r = r0; r < r1; ++r) {
                std::uint8_t* out = dst.row(r) + k0 * Bytes;
                // With W = 3, a clockwise turn fills target row 0 from source column 2 and row 2
                // from column 0. This is clockwise for rows counted from the bottom, as in a
                // bottom-up bitmap; counted from the top, the same mapping turns the other way.
                const std::int64_t column = Clockwise ? W - 1 - r : r;
                for (std::int64_t k = k0; k < k1; ++k, out += Bytes) {
                    const std::int64_t source_row = Clockwise ? k : H - 1 - k;
                    const std::uint8_t* in = src.row(source_row) + column * Bytes;
                    for (int b = 0; b < Bytes; ++b) out[b] = in[b];
                }
            }
        }
    }
}

// 8-bit turn through 8 x 8 transposes; the ragged edges go through the tiles.
template <bool Clockwise>
void turn_grey(ConstImageView src, ImageView dst) {
    const std::int64_t W = src.width;
    const std::int64_t H = src.height;
    // Rounds down to a multiple of 8, so 21 gives 16 and anything below 8 gives 0, which leaves
    // all the work to the last loop.
    const std::int64_t W8 = W & ~std::int64_t{7};
    const std::int64_t H8 = H & ~std::int64_t{7};
    constexpr std::int64_t tile = 64;
    for (std::int64_t ks = 0; ks < H8; ks += tile) {
        const std::int64_t ke = std::min(H8, ks + tile);
        for (std::int64_t cs = 0; cs < W8; cs += tile) {
            const std::int64_t ce = std::min(W8, cs + tile);
            for (std::int64_t k0 = ks; k0 < ke; k0 += 8) {
                for (std::int64_t c0 = cs; c0 < ce; c0 += 8) {
                    std::uint64_t x[8];
                    for (int i = 0; i < 8; ++i) {
                        // Counter-clockwise rows are loaded in descending order, so that word i
                        // supplies target column k0 + i after the transpose.
                        const std::int64_t source_row = Clockwise ? k0 + i : H - 1 - k0 - i;
                        x[i] = load64(src.row(source_row) + c0);
                    }
                    transpose8x8(x);
                    for (int j = 0; j < 8; ++j) {
                        // x[j] now holds source column c0 + j over eight rows, which is a run of
                        // eight pixels in one target row. The row number is the inverse of the
                        // column formula in turn_tiled.
                        const std::int64_t target_row = Clockwise ? W - 1 - (c0 + j) : c0 + j;
                        store64(dst.row(target_row) + k0, x[j]);
                    }
                }
            }
        }
    }
    // Source columns W8.. (target rows of the ragged column) and source rows
    // H8.. (target columns), one pixel at a time.
    for (std::int64_t r = 0; r < W; ++r) {
        const std::int64_t column = Clockwise ? W - 1 - r : r;
        std::uint8_t* out = dst.row(r);
        const bool ragged_column = column >= W8;
        // A target row from a ragged column has had nothing written yet and is filled from 0; the
        // others lack only columns H8 onwards. With W = 21 and H = 10, source columns 16 to 20 are
        // copied whole, and the rest only for k = 8 and 9.
        for (std::int64_t k = ragged_column ? 0 : H8; k < H; ++k) {
            const std::int64_t source_row = Clockwise ? k : H - 1 - k;
            out[k] = src.row(source_row)[column];
        }
    }
}

} // namespace

// Does nothing, and reports nothing, unless the target has the source's sides exchanged. The two
// images must not overlap, because source pixels are still read after target pixels have been
// written.
void rotate_clockwise(ConstImageView source, ImageView target) noexcept {
    if (source.empty() || target.width != source.height || target.height != source.width) return;
    if (source.bytes_per_pixel == 1)
        turn_grey<true>(source, target);
    else
        turn_tiled<3, true>(source, target);
}

void rotate_counter_clockwise(ConstImageView source, ImageView target) noexcept {
    if (source.empty() || target.width != source.height || target.height != source.width) return;
    if (source.bytes_per_pixel == 1)
        turn_grey<false>(source, target);
    else
        turn_tiled<3, false>(source, target);
}

void reverse_bytes(std::span<std::uint8_t> bytes) noexcept {
    std::size_t i = 0;
    std::size_t j = bytes.size();
    // Both words are loaded before either is stored, and 16 remaining bytes are the least for
    // which they do not overlap. For 20 bytes one pass leaves i = 8 and j = 12, and std::reverse
    // handles the middle four.
    while (j - i >= 16) {
        const std::uint64_t low = load64(&bytes[i]);
        const std::uint64_t high = load64(&bytes[j - 8]);
        store64(&bytes[i], __builtin_bswap64(high));
        store64(&bytes[j - 8], __builtin_bswap64(low));
        i += 8;
        j -= 8;
    }
    std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                 bytes.begin() + static_cast<std::ptrdiff_t>(j));
}

void mirror_rows(ImageView image) noexcept {
    if (image.empty()) return;
    for (std::int64_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.row(y);
        if (image.bytes_per_pixel == 1) {
            reverse_bytes({row, static_cast<std::size_t>(image.width)});
        } else {
            // Whole pixels are exchanged, as reversing the bytes would also swap blue and red. The
            // middle pixel of an odd width stays in place.
            for (std::int64_t j = 0, k = image.width - 1; j < k; ++j, --k) {
                std::uint8_t* a = row + 3 * j;
                std::uint8_t* b = row + 3 * k;
                std::swap(a[0], b[0]);
                std::swap(a[1], b[1]);
                std::swap(a[2], b[2]);
            }
        }
    }
}

// Exchanges full strides, padding included, so it works for any pixel depth. A height of 0 or 1
// changes nothing.
void flip_rows(std::uint8_t* rows, std::size_t stride, std::int64_t height) noexcept {
    if (rows == nullptr) return;
    for (std::int64_t i = 0, k = height - 1; i < k; ++i, --k) {
        std::uint8_t* a = rows + static_cast<std::size_t>(i) * stride;
        std::uint8_t* b = rows + static_cast<std::size_t>(k) * stride;
        std::swap_ranges(a, a + stride, b);
    }
}

} // namespace dibkit

using dibkit::detail::kDepth24;
using dibkit::detail::kDepth8;
using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

namespace {

HGLOBAL turn_quarter(HGLOBAL dib, unsigned depths, bool clockwise) {
    LockedDib source(dib);
    if (!source.is_image(depths)) return nullptr;
    const BITMAPINFOHEADER& h = *source.header();
    // Width and height are exchanged here, as the rotate functions require.
    OwnedBlock turned(NewDib(h.biHeight, h.biWidth, h.biBitCount));
    if (!turned) return nullptr;
    CopyDibResolution(dib, turned.get());
    // Replaces the grey ramp from NewDib so that 8-bit indices keep their colours. For 24 bits the
    // call copies nothing and returns 0, which is why the result is ignored.
    CopyDibColorTable(dib, turned.get(), h.biBitCount);
    LockedDib target(turned.get());
    if (!target.is_image(depths)) return nullptr;
    if (clockwise)
        dibkit::rotate_clockwise(source.view(), target.view());
    else
        dibkit::rotate_counter_clockwise(source.view(), target.view());
    return turned.release();
}

} // namespace

// Accepts 8-bit images only; 24-bit ones give null, unlike the counter-clockwise turn.
HGLOBAL RotateDibClockwise(HGLOBAL dib) {
    return turn_quarter(dib, kDepth8, true);
}

HGLOBAL RotateDibCounterClockwise(HGLOBAL dib) {
    return turn_quarter(dib, kDepth8 | kDepth24, false);
}

BOOL MirrorDib(HGLOBAL dib) {
    LockedDib image(dib);
    if (!image.is_image(kDepth8 | kDepth24)) return 0;
    dibkit::mirror_rows(image.view());
    return 1;
}

BOOL FlipDib(HGLOBAL dib) {
    LockedDib image(dib);
    if (!image.well_formed()) return 0;
    const BITMAPINFOHEADER& h = *image.header();
    // Uses the absolute height, so a negative height in the header still gives the right number of
    // rows.
    dibkit::flip_rows(image.bits(), packed_dib::row_stride(h.biWidth, h.biBitCount),
                      packed_dib::abs_height(h));
    return 1;
}

BOOL RotateDibHalf(HGLOBAL dib) {
    // Only depths that can also be mirrored: a flip alone is no half turn.
    LockedDib image(dib);
    if (!image.is_image(kDepth8 | kDepth24)) return 0;
    const dibkit::ImageView view = image.view();
    // Flipping and then mirroring moves pixel (x, y) to (W - 1 - x, H - 1 - y), in place and
    // without a second block.
    dibkit::flip_rows(view.bits, view.stride, view.height);
    dibkit::mirror_rows(view);
    return 1;
}

void ReverseBytes(BYTE* buffer, UINT count) {
    if (buffer) dibkit::reverse_bytes({buffer, count});
}
