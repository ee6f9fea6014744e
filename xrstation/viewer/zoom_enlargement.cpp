// The enlargement is bicubic at a whole factor f: target pixel f * i + p
// takes source pixels i - 1 .. i + 2 with the weights of phase p, whatever
// the region's size, except within a pixel or two of the region's edges
// where the taps are moved inside. So when the region moves by (dx, dy)
// and keeps its size, the target pixels whose taps are inside both the old
// and the new region, over source pixels that have not changed, are the
// old block's pixels moved by (f dx, f dy): they are moved, and only the
// strips around them are resampled.
#include "zoom_enlargement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "dibkit/image_view.h"
#include "dibkit/resample.h"
#include "locked_image.h"
#include "win/memory.h"

namespace {

// Regions this many pixels or less either way are scaled, not resampled.
constexpr int kResizeAbove = 4;

struct KeptBlock {
    HGLOBAL block{};
    int width = 0, height = 0;
    // What the block holds: the region at (left, bottom) of an image of the
    // size, enlarged `factor` times, and a copy of that region's pixels.
    bool filled = false;
    int factor = 0, left = 0, bottom = 0, region_width = 0, region_height = 0;
    LONG image_width = 0, image_height = 0;
    std::vector<std::uint8_t> source;
};
KeptBlock g_kept;

HGLOBAL kept_block(int width, int height) {
    if (g_kept.block && g_kept.width == width && g_kept.height == height) return g_kept.block;
    ForgetZoomEnlargement();
    g_kept.block = NewDib(width, height, 8);
    if (!g_kept.block) return HGLOBAL();
    g_kept.width = width;
    g_kept.height = height;
    return g_kept.block;
}

bool plain_8bit(const BITMAPINFOHEADER& h) {
    return h.biBitCount == 8 && h.biCompression == BI_RGB && h.biHeight > 0;
}

// The source indexes [first, last) whose four taps are inside the region
// (1 .. length - 3) both before and after a move by `shift`.
std::pair<int, int> unmoved_taps(int length, int shift) {
    return {std::max(1, 1 - shift), std::min(length - 2, length - 2 - shift)};
}

// Moves the kept block's pixels by the region's move and resamples the
// rest; false when nothing can be kept (the caller resamples it all).
bool move_and_fill(dibkit::ConstImageView region, dibkit::ImageView target, const ZoomRegion& r) {
    const KeptBlock& k = g_kept;
    if (!k.filled || k.factor != r.factor || k.region_width != r.width ||
        k.region_height != r.height)
        return false;
    const int f = r.factor, w = r.width, h = r.height;
    const int dx = r.left - k.left, dy = r.bottomRow - k.bottom;
    const auto [ia, ib] = unmoved_taps(w, dx);
    const auto [ja, jb] = unmoved_taps(h, dy);
    if (ia >= ib || ja >= jb) return false;
    // The source pixels those taps read, unchanged since the block was made.
    const auto span = static_cast<std::size_t>(ib - ia + 3);
    for (int j = ja - 1; j <= jb + 1; ++j) {
        const std::uint8_t* now = region.pixel(ia - 1, j);
        const std::uint8_t* then =
            k.source.data() + static_cast<std::size_t>(j + dy) * static_cast<std::size_t>(w) +
            static_cast<std::size_t>(ia - 1 + dx);
        if (std::memcmp(now, then, span) != 0) return false;
    }
    const int xa = f * ia, xb = f * ib, ya = f * ja, yb = f * jb;
    const auto bytes = static_cast<std::size_t>(xb - xa);
    const int from_x = xa + f * dx;
    // Rows in the order that reads each one before it is written over.
    if (dy >= 0) {
        for (int y = ya; y < yb; ++y)
            std::memmove(target.pixel(xa, y), target.pixel(from_x, y + f * dy), bytes);
    } else {
        for (int y = yb - 1; y >= ya; --y)
            std::memmove(target.pixel(xa, y), target.pixel(from_x, y + f * dy), bytes);
    }
    const int tw = target.width, th = target.height;
    const dibkit::PixelRect strips[] = {
        {0, 0, tw, ya}, {0, yb, tw, th - yb}, {0, ya, xa, yb - ya}, {xb, ya, tw - xb, yb - ya}};
    for (const dibkit::PixelRect& s : strips)
        if (!dibkit::resample_bicubic_part(region, target, s)) return false;
    return true;
}

void keep_source(dibkit::ConstImageView region, const ZoomRegion& r, LONG iw, LONG ih) {
    const auto w = static_cast<std::size_t>(r.width);
    g_kept.source.resize(w * static_cast<std::size_t>(r.height));
    for (int j = 0; j < r.height; ++j)
        std::memcpy(g_kept.source.data() + static_cast<std::size_t>(j) * w, region.row(j), w);
    g_kept.filled = true;
    g_kept.factor = r.factor;
    g_kept.left = r.left;
    g_kept.bottom = r.bottomRow;
    g_kept.region_width = r.width;
    g_kept.region_height = r.height;
    g_kept.image_width = iw;
    g_kept.image_height = ih;
}

} // namespace

HGLOBAL EnlargeIntoKeptBlock(HGLOBAL dib, const ZoomRegion& r) {
    if (!(r.width < r.destWidth && r.height < r.destHeight && r.width > kResizeAbove &&
          r.height > kResizeAbove))
        return HGLOBAL();
    LockedImage source(dib);
    if (!source || !plain_8bit(*source.header())) return HGLOBAL();
    const BITMAPINFOHEADER& h = *source.header();
    if (r.left < 0 || r.bottomRow < 0 || std::int64_t{r.left} + r.width > h.biWidth ||
        std::int64_t{r.bottomRow} + r.height > h.biHeight)
        return HGLOBAL();
    const HGLOBAL block = kept_block(r.destWidth, r.destHeight);
    if (!block) return HGLOBAL();
    auto* target = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!target) return HGLOBAL();
    // The region is the part of the image's rows it covers: a crop at its
    // own size holds the same bytes, and the resampling reads nothing
    // outside the view it is given.
    dibkit::ConstImageView region = dibkit::make_view(source.bits(), h.biWidth, h.biHeight, 1);
    region.bits = region.pixel(r.left, r.bottomRow);
    region.width = r.width;
    region.height = r.height;
    const dibkit::ImageView enlarged =
        dibkit::make_view(packed_dib::bits(target), r.destWidth, r.destHeight, 1);
    // Only a whole factor keeps the pixels of a moved region.
    const bool whole_factor = r.destWidth == r.width * r.factor &&
                              r.destHeight == r.height * r.factor &&
                              g_kept.image_width == h.biWidth && g_kept.image_height == h.biHeight;
    bool filled = whole_factor && move_and_fill(region, enlarged, r);
    if (!filled) filled = dibkit::resample_bicubic(region, enlarged);
    if (filled)
        keep_source(region, r, h.biWidth, h.biHeight);
    else
        g_kept.filled = false;
    GlobalUnlock(block);
    return filled ? block : HGLOBAL();
}

void ForgetZoomEnlargement() {
    if (g_kept.block) GlobalFree(g_kept.block);
    g_kept = {};
}
