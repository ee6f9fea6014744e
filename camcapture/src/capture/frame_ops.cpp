/*
 * Crops, deinterlaces, mirrors and flips packed images: a header, an optional colour table, then
 * the rows. The functions on byte spans do the work and check through layout_of that header and
 * rows fit. The functions on global blocks lock the memory, run one of them and unlock it.
 * Cropping builds a new image, whereas the other operations change the block in place, so its
 * handle and size stay the same.
 */
#include "frame_ops.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frozen_image.h"
#include "library_state.h"
#include "packed_dib.h"
#include "win/input.h"
#include "win/user_draw.h"
#include "win/memory.h"

namespace camcapture {
namespace {

// Filled by layout_of and meaningful only when that returns true; offset counts from the start of
// the block.
struct Layout {
    std::uint64_t offset = 0;  // of the pixels
    std::uint64_t stride = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    unsigned bytes_per_pixel = 0;
};

// The layout of a packed image in `block`, false when its header or rows
// do not fit.
bool layout_of(std::span<const std::uint8_t> block, Layout& l) {
    if (block.size() < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    // Copied out, so the block needs no particular alignment.
    std::memcpy(&h, block.data(), sizeof h);
    if (h.biSize < sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0) return false;
    l.offset = pixel_offset(h);
    l.stride = stored_row_bytes(h.biWidth, h.biBitCount);
    l.width = static_cast<std::uint64_t>(h.biWidth);
    l.height = packed_dib::abs_height(h);
    l.bytes_per_pixel = (h.biBitCount + 7u) / 8u;
    // The offset is tested first because the subtraction is unsigned and would wrap for a block
    // shorter than its header and table.
    return l.offset <= block.size() && l.stride * l.height <= block.size() - l.offset;
}

// Shows the wait cursor for as long as the object lives and puts the previous one back on every
// way out of the scope. It cannot be copied, since a copy would restore the cursor twice.
class WaitCursor {
  public:
    WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR old_;
};

// Runs `work` on the block's bytes; the block stays as it was when it
// cannot be locked.
template <class Work>
void with_block(HGLOBAL image, Work work) {
    if (!image) return;
    // This is the size of the allocation, which can be larger than the image; the work must take
    // the image's extent from its header.
    const SIZE_T size = GlobalSize(image);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(image));
    if (!p) return;
    work(std::span<std::uint8_t>(p, size));
    GlobalUnlock(image);
}

}  // namespace

bool is_pixel_depth(unsigned bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// A stated count is capped at 256. Without one, depths up to 8 bits get a full table, so 4 bits
// give 16 entries, and deeper images get none.
std::uint32_t table_entries(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed) return std::min<std::uint32_t>(h.biClrUsed, 256);
    return h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
}

// An 8-bit image with a 40-byte header and no stated count has its pixels at 40 + 4 * 256 = 1064.
std::uint64_t pixel_offset(const BITMAPINFOHEADER& h) { return std::uint64_t{h.biSize} + 4ull * table_entries(h); }

void AverageLines(BYTE* destination, const BYTE* a, const BYTE* b, std::size_t n) {
    // The sum is formed as int, so it cannot overflow a byte; halves round down, so 5 and 8 give
    // 6.
    for (std::size_t i = 0; i < n; ++i) destination[i] = static_cast<BYTE>((a[i] + b[i]) >> 1);
}

std::vector<std::uint8_t> crop_image(const BITMAPINFOHEADER& h, std::span<const std::uint8_t> colours,
                                     std::span<const std::uint8_t> pixels, int crop_x, int crop_y) {
    if (!is_pixel_depth(h.biBitCount) || h.biWidth <= 0 || h.biHeight == 0 || crop_x < 0 || crop_y < 0) return {};
    const std::int64_t src_height = static_cast<std::int64_t>(packed_dib::abs_height(h));
    // The crop values are the total number of columns and rows removed, not the position where the
    // cut starts.
    const std::int64_t width = std::int64_t{h.biWidth} - crop_x, height = src_height - crop_y;
    if (width <= 0 || height <= 0) return {};
    const std::uint64_t src_stride = stored_row_bytes(h.biWidth, h.biBitCount);
    if (src_stride * static_cast<std::uint64_t>(src_height) > pixels.size()) return {};
    const unsigned bpp = (h.biBitCount + 7u) / 8u;
    const std::uint64_t stride = stored_row_bytes(width, h.biBitCount);
    const std::uint64_t table = 4ull * table_entries(h);
    if (colours.size() < table) return {};
    BITMAPINFOHEADER out_h = h;
    out_h.biSize = sizeof out_h;
    out_h.biWidth = static_cast<LONG>(width);
    // The sign is kept because the rows are copied in stored order; losing it would turn a
    // top-down image over.
    out_h.biHeight = static_cast<LONG>(h.biHeight < 0 ? -height : height);
    out_h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::uint64_t>(height));
    std::vector<std::uint8_t> out(sizeof out_h + table + stride * static_cast<std::uint64_t>(height));
    std::memcpy(out.data(), &out_h, sizeof out_h);
    if (table) std::memcpy(out.data() + sizeof out_h, colours.data(), table);
    // Half of crop_x is skipped on the left and a quarter of crop_y at the first stored rows; the
    // rest falls off at the other end. Cropping 768 x 576 by 48 and 8 gives 720 x 568, starting at
    // column 24 and row 2. The start can never pass the crop value, so the copy stays inside the
    // source.
    const std::uint64_t first_row = static_cast<std::uint64_t>(crop_y / 4), first_column = static_cast<std::uint64_t>(crop_x / 2);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* src = pixels.data() + (first_row + static_cast<std::uint64_t>(y)) * src_stride + first_column * bpp;
        std::memcpy(out.data() + sizeof out_h + table + static_cast<std::uint64_t>(y) * stride, src,
                    static_cast<std::uint64_t>(width) * bpp);
    }
    return out;
}

void deinterlace_image(std::span<std::uint8_t> block) {
    Layout l;
    if (!layout_of(block, l)) return;
    const std::uint64_t row = (l.width * l.bytes_per_pixel + 3) & ~std::uint64_t{3};
    std::uint8_t* p = block.data() + l.offset;
    // Odd rows are replaced by the mean of their two neighbours. Only even rows are read, and
    // those are never written, so working in place is sound. With 6 rows, rows 1 and 3 change; row
    // 5 has no row below it and stays.
    for (std::uint64_t r = 1; r + 2 < l.height; r += 2)
        AverageLines(p + r * row, p + (r - 1) * row, p + (r + 1) * row, row);
}

bool mirror_image(std::span<std::uint8_t> block) {
    Layout l;
    if (!layout_of(block, l)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    if (!is_pixel_depth(h.biBitCount)) return false;
    const unsigned n = l.bytes_per_pixel;
    for (std::uint64_t y = 0; y < l.height; ++y) {
        std::uint8_t* row = block.data() + l.offset + y * l.stride;
        // Whole pixels are swapped, so their bytes keep their order. With 5 columns, 0 and 1
        // change places with 4 and 3, the middle one stays, and row padding is not touched.
        for (std::uint64_t x = 0; x < l.width / 2; ++x)
            std::swap_ranges(row + x * n, row + x * n + n, row + (l.width - 1 - x) * n);
    }
    return true;
}

bool flip_image(std::span<std::uint8_t> block) {
    Layout l;
    if (!layout_of(block, l)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    if (!is_pixel_depth(h.biBitCount)) return false;
    std::uint8_t* p = block.data() + l.offset;
    // Rows are swapped with their padding, up to the middle; with an odd height the middle row
    // stays.
    for (std::uint64_t i = 0; i < l.height / 2; ++i)
        std::swap_ranges(p + i * l.stride, p + (i + 1) * l.stride, p + (l.height - 1 - i) * l.stride);
    return true;
}

HGLOBAL CropFrame(const BITMAPINFOHEADER* header, const BYTE* pixels) {
    if (!header || !pixels) return nullptr;
    const FrameFormat& f = frame_format();
    const std::uint64_t rows = stored_row_bytes(header->biWidth, header->biBitCount) * packed_dib::abs_height(*header);
    // The colour table must follow the header directly, while the pixels may lie elsewhere. Their
    // length is computed from the header, so the caller has to supply that many bytes.
    const auto* table = reinterpret_cast<const std::uint8_t*>(header) + header->biSize;
    const auto image = crop_image(*header, std::span<const std::uint8_t>(table, 4ull * table_entries(*header)),
                                  std::span<const std::uint8_t>(pixels, rows), f.CropX, f.CropY);
    return image.empty() ? nullptr : new_block(image);
}

void DeinterlaceFrame(HGLOBAL image) { with_block(image, deinterlace_image); }

void MirrorFrozenImage(HGLOBAL image) {
    // Declared first, so the old cursor comes back only after the block is unlocked. An image the
    // work refuses stays as it was, and the caller is not told.
    WaitCursor wait;
    with_block(image, mirror_image);
}

void FlipFrozenImage(HGLOBAL image) {
    WaitCursor wait;
    with_block(image, flip_image);
}

}  // namespace camcapture
