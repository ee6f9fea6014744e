#include "zoom_enlargement.h"

#include <cstdint>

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
    const bool filled = dibkit::resample_bicubic(region, enlarged);
    GlobalUnlock(block);
    return filled ? block : HGLOBAL();
}

void ForgetZoomEnlargement() {
    if (g_kept.block) GlobalFree(g_kept.block);
    g_kept = {};
}
