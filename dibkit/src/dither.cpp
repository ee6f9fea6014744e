// Ordered dither of 24-bit images onto the palette's colour cube.
#include <array>

#include "dibkit/dib_toolkit.h"
#include "dibkit/index_map.h"
#include "dibkit/palette_tables.h"
#include "locked_dib.h"
#include "scratch.h"

namespace dibkit {
namespace {

// M[x mod 16][y mod 16].
constexpr std::uint8_t kMatrix[16][16] = {
    {0, 44, 9, 41, 3, 46, 12, 43, 1, 44, 10, 41, 3, 46, 12, 43},
    {34, 16, 25, 19, 37, 18, 28, 21, 35, 16, 26, 19, 37, 18, 28, 21},
    {38, 6, 47, 3, 40, 9, 50, 6, 38, 7, 47, 4, 40, 9, 49, 6},
    {22, 28, 13, 31, 25, 31, 15, 34, 22, 29, 13, 32, 24, 31, 15, 34},
    {2, 46, 12, 43, 1, 45, 10, 42, 2, 45, 11, 42, 1, 45, 11, 42},
    {37, 18, 27, 21, 35, 17, 26, 20, 36, 17, 27, 20, 36, 17, 26, 20},
    {40, 8, 49, 5, 38, 7, 48, 4, 39, 8, 48, 5, 39, 7, 48, 4},
    {24, 30, 15, 33, 23, 29, 13, 32, 23, 30, 14, 33, 23, 29, 14, 32},
    {2, 46, 12, 43, 0, 44, 10, 41, 3, 47, 12, 44, 0, 44, 10, 41},
    {37, 18, 27, 21, 35, 16, 25, 19, 37, 19, 28, 22, 35, 16, 25, 19},
    {40, 9, 49, 5, 38, 7, 47, 4, 40, 9, 50, 6, 38, 6, 47, 3},
    {24, 30, 15, 34, 22, 29, 13, 32, 25, 31, 15, 34, 22, 28, 13, 31},
    {1, 45, 11, 42, 2, 46, 11, 42, 1, 45, 10, 41, 2, 46, 11, 43},
    {36, 17, 26, 20, 36, 17, 27, 21, 35, 16, 26, 20, 36, 18, 27, 21},
    {39, 8, 48, 4, 39, 8, 49, 5, 38, 7, 48, 4, 39, 8, 49, 5},
    {23, 29, 14, 33, 24, 30, 14, 33, 23, 29, 13, 32, 24, 30, 14, 33},
};

// Threshold table for the 51 thresholds the matrix holds.
using LevelTable = std::array<std::array<std::uint8_t, 256>, 51>;
// Evaluates dither_level for each threshold from 0 to 50 and each 8-bit value at compile time, so
// that dithering a pixel needs only lookups.
constexpr LevelTable make_levels() {
    LevelTable t{};
    for (int m = 0; m < 51; ++m)
        for (int v = 0; v < 256; ++v)
            t[static_cast<std::size_t>(m)][static_cast<std::size_t>(v)] = dither_level(m, v);
    return t;
}
constexpr LevelTable kLevels = make_levels();

constexpr auto kCubeIndex = cube_index_table();

// m must be 0 to 50, the range held in kMatrix. The three levels are shifted and merged into one
// index, so dither_level and cube_index_table must agree on this bit layout. The index stays below
// 256, as each part comes from a single byte.
inline std::uint8_t dither_at(int m, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const auto& level = kLevels[static_cast<std::size_t>(m)];
    return kCubeIndex[static_cast<std::size_t>((level[red] >> 6) | (level[green] >> 3) |
                                               level[blue])];
}

// Target pixel (x, y) from source pixel (columns[x], rows[y]).
void dither_rows(ConstImageView source, ImageView target, const std::int32_t* columns,
                 const std::int32_t* rows) {
    for (std::int64_t y = 0; y < target.height; ++y) {
        const std::uint8_t* in = source.row(rows[y]);
        std::uint8_t* out = target.row(y);
        for (std::int64_t x = 0; x < target.width; ++x) {
            const std::uint8_t* p = in + 3 * static_cast<std::ptrdiff_t>(columns[x]);
            // The threshold follows the target position, not the source one, so copies of one
            // enlarged source pixel can get different results. The matrix repeats every 16 pixels:
            // x = 18, y = 5 uses kMatrix[2][5], which is 9. Pixels are stored blue, green, red,
            // hence the reversed order.
            out[x] = dither_at(kMatrix[x & 15][y & 15], p[2], p[1], p[0]);
        }
    }
}

} // namespace

// The mask also wraps negative coordinates, so x = -1 uses entry 15 and the pattern continues
// without a break.
std::uint8_t dither_matrix(int x, int y) noexcept {
    return kMatrix[x & 15][y & 15];
}

// Gives the same index that dither_rows writes for a target pixel at this position.
std::uint8_t dither_pixel(int x, int y, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) noexcept {
    return dither_at(dither_matrix(x, y), red, green, blue);
}

} // namespace dibkit

using dibkit::detail::kDepth24;
using dibkit::detail::LockedDib;
using dibkit::detail::OwnedBlock;

// The pixels of the result are colour cube indices, while its colour table is the grey ramp from
// NewGreyDib, so showing the colours takes the matching palette.
HGLOBAL DitherResizeDib(HGLOBAL image, LONG width, LONG height) {
    if (width <= 0 || height <= 0) return nullptr;
    LockedDib source(image);
    if (!source.is_image(kDepth24)) return nullptr;
    // The target first: a size beyond the block limit is refused at once,
    // and the index maps (4 bytes a row or column) stay within the size of
    // the target they serve.
    OwnedBlock dithered(NewDib(width, height, 8));
    if (!dithered) return nullptr;
    LockedDib target(dithered.get());
    if (!target.is_image(dibkit::detail::kDepth8)) return nullptr;
    auto columns = dibkit::detail::try_alloc<std::int32_t>(static_cast<std::size_t>(width));
    auto rows = dibkit::detail::try_alloc<std::int32_t>(static_cast<std::size_t>(height));
    if (!columns || !rows) return nullptr;
    // The map entries stay between 0 and the source length less one, which is why dither_rows
    // reads through them without a range check.
    dibkit::build_index_map({columns.get(), static_cast<std::size_t>(width)},
                            source.header()->biWidth);
    dibkit::build_index_map({rows.get(), static_cast<std::size_t>(height)},
                            source.header()->biHeight);
    dibkit::dither_rows(source.view(), target.view(), columns.get(), rows.get());
    return dithered.release();
}

HGLOBAL DitherDib(HGLOBAL image) {
    LockedDib source(image);
    if (!source.is_image(kDepth24)) return nullptr;
    // With the source's own size both maps are the identity, so each pixel is dithered in place of
    // being resampled.
    return DitherResizeDib(image, source.header()->biWidth, source.header()->biHeight);
}
