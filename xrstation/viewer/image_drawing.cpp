// The adjusted and the plain drawing of an image region.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "app_palette.h"
#include "dibkit/dib_toolkit.h"
#include "dibkit/filters.h"
#include "dibkit/palette_tables.h"
#include "display_drawing.h"
#include "drawing_header.h"
#include "locked_image.h"
#include "packed_dib.h"
#include "resampled_regions.h"
#include "viewer.h"
#include "win/gdi.h"
#include "workstation_context.h"

namespace {

// First palette entry of bands 0 to 3 (the palette has band 3 before band 2).
constexpr std::array<int, 4> kBandFirst = {0, 64, 192, 128};
// Regions larger than this on both axes are resampled in memory.
constexpr int kResampleAbove = 4;
// Targets beyond this many pixels are left to the device's stretch rather
// than resampled into a block of that size.
constexpr std::int64_t kMaxResampledPixels = std::int64_t{1} << 26;

int band_first(int band) {
    return kBandFirst[static_cast<std::size_t>(std::clamp(band, 0, 3))];
}

struct Placement {
    int source_x, source_y, source_width, source_height;
    int target_x, target_y, target_width, target_height;
    // Drawn straight from the image where a copy of the region stood.
    bool region_copy_skipped = false;
};

bool inside_image(const BITMAPINFOHEADER& h, const Placement& p) {
    return p.source_x >= 0 && p.source_y >= 0 &&
           std::int64_t{p.source_x} + p.source_width <= h.biWidth &&
           std::int64_t{p.source_y} + p.source_height <= std::abs(std::int64_t{h.biHeight});
}

// Whether the region is drawn from a resampled block of the target's size
// rather than from the image itself; the target may lose height or width
// to keep the source's aspect. No block when the device is to stretch the
// image itself, or when the region is drawn one to one.
bool needs_resample(const BITMAPINFOHEADER& header, Placement& p) {
    if (p.source_width > kResampleAbove && p.source_height > kResampleAbove) {
        if (p.target_width <= 0 || p.target_height <= 0) return false;
        const double sx = static_cast<double>(p.source_width) / p.target_width;
        const double sy = static_cast<double>(p.source_height) / p.target_height;
        if (std::trunc(2 * sx) != std::trunc(2 * sy)) {
            if (sx >= sy)
                p.target_height = static_cast<int>(p.source_height / sx);
            else
                p.target_width = static_cast<int>(p.source_width / sy);
        }
        if (std::int64_t{p.target_width} * p.target_height > kMaxResampledPixels) return false;
        // One to one inside the image: the copy would hold the same pixels.
        if (p.target_width == p.source_width && p.target_height == p.source_height &&
            inside_image(header, p)) {
            p.region_copy_skipped = true;
            return false;
        }
        return true;
    }
    if (p.source_width == p.target_width && p.source_height == p.target_height) return false;
    return std::int64_t{p.target_width} * p.target_height <= kMaxResampledPixels;
}

// The region resized to the target in memory (after needs_resample).
HGLOBAL resample_region(HGLOBAL image, const BITMAPINFOHEADER& header, const Placement& p) {
    if (p.source_width > kResampleAbove && p.source_height > kResampleAbove) {
        // The whole image needs no copy of its own before the resize.
        if (p.source_x == 0 && p.source_y == 0 && p.source_width == header.biWidth &&
            p.source_height == header.biHeight)
            return ResizeDib(image, p.target_width, p.target_height);
        OwnedBlock copy(CropScaleDib(image, p.source_x, p.source_y, p.source_width, p.source_height,
                                     p.source_width, p.source_height));
        if (!copy.get()) return HGLOBAL();
        return ResizeDib(copy.get(), p.target_width, p.target_height);
    }
    return CropScaleDib(image, p.source_x, p.source_y, p.source_width, p.source_height,
                        p.target_width, p.target_height);
}

// The resampled region, kept from an earlier drawing of the same image
// bytes, region and target size when there is one.
std::shared_ptr<const PackedImage> resampled(HGLOBAL image, const LockedImage& source,
                                             const Placement& p) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.header());
    const auto size = static_cast<std::size_t>(packed_dib::total_size(*source.header()));
    const ResampledRegionKey key{std::uintptr_t{image.value},
                                 size,
                                 ImageFingerprint({bytes, size}),
                                 p.source_x,
                                 p.source_y,
                                 p.source_width,
                                 p.source_height,
                                 p.target_width,
                                 p.target_height};
    return FindOrResample(key, [&] { return resample_region(image, *source.header(), p); });
}

// Equalisation over the block drawn, or over the region whose copy was skipped.
void equalise(const BITMAPINFOHEADER& h, const std::uint8_t* bits, const Placement& p,
              BYTE* table) {
    if (h.biBitCount != 8 || h.biCompression != BI_RGB || h.biHeight <= 0) return;
    auto view = dibkit::make_view(bits, h.biWidth, h.biHeight, 1);
    if (p.region_copy_skipped) {
        if (!inside_image(h, p) || p.source_width <= 0 || p.source_height <= 0) return;
        view.bits = view.pixel(p.source_x, p.source_y);
        view.width = p.source_width;
        view.height = p.source_height;
    }
    dibkit::equalize_lut(view, dibkit::Lut(table, 256));
}

} // namespace

BOOL DrawImageDib(HDC dc, int band, int contrast, int brightness, int flags, int gamma,
                  HGLOBAL image, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                  int targetX, int targetY, int targetWidth, int targetHeight) {
    LockedImage source(image);
    if (!source) return 0;
    const bool palette_screen = GetScreenBitsPerPixel() == 8;
    Placement p{sourceX, sourceY, sourceWidth, sourceHeight,
                targetX, targetY, targetWidth, targetHeight};
    const BITMAPINFOHEADER* drawn = source.header();
    const std::shared_ptr<const PackedImage> resized =
        needs_resample(*drawn, p) ? resampled(image, source, p) : nullptr;
    if (resized) {
        drawn = reinterpret_cast<const BITMAPINFOHEADER*>(resized->data());
        p = {0,          0,          p.target_width, p.target_height,
             p.target_x, p.target_y, p.target_width, p.target_height};
    }
    const std::uint8_t* bits = packed_dib::bits(drawn);

    const BITMAPINFOHEADER& h = *drawn;
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(drawn);
    UINT usage = DIB_RGB_COLORS;
    DrawingHeader own(h, 256);
    if (h.biBitCount == 8) {
        std::array<BYTE, 256> table;
        for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
        if (!(band == 2 && palette_screen)) {
            ApplyGammaToLut(table.data(), gamma);
            if (flags & kEqualiseFlag) equalise(h, bits, p, table.data());
            // The animated band shows the contrast, brightness, boost and
            // negative of the active pane on a palette screen.
            if (!(band == 0 && palette_screen))
                AdjustLut(table.data(), flags & kBoostFlag, flags & kNegativeFlag, contrast,
                          brightness);
        }
        if (palette_screen) {
            std::array<WORD, 256> indices;
            const int first = band_first(band);
            for (int i = 0; i < 256; ++i)
                indices[static_cast<std::size_t>(i)] = static_cast<WORD>(
                    band == 2 ? i : table[static_cast<std::size_t>(i)] * 64 / 256 + first);
            own.set_indices(indices);
            usage = DIB_PAL_COLORS;
        } else {
            const bool false_colour = band == 1 || (flags & kFalseColourFlag);
            for (int i = 0; i < 256; ++i) {
                const BYTE v = table[static_cast<std::size_t>(i)];
                RGBQUAD& c = own.colours[static_cast<std::size_t>(i)];
                if (false_colour && Context)
                    c = {Context->falseColourRgb[v][2], Context->falseColourRgb[v][1],
                         Context->falseColourRgb[v][0], 0};
                else
                    c = {v, v, v, 0};
            }
        }
        info = own.info();
    } else if (h.biBitCount == 1) {
        own = DrawingHeader(h, 2);
        own.colours[0] = {0, 0, 0, 0};
        own.colours[1] = {255, 255, 255, 0};
        info = own.info();
    }

    const HPALETTE previous = SelectAppPalette(dc, band);
    RealizePalette(dc);
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, p.target_x, p.target_y, p.target_width, p.target_height, p.source_x,
                  p.source_y, p.source_width, p.source_height, bits, info, usage, SRCCOPY);
    if (mode) SetStretchBltMode(dc, mode);
    if (previous) SelectPalette(dc, previous, FALSE);
    return 1;
}

BOOL DrawPlainDib(HDC dc, int band, HGLOBAL image, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, int targetX, int targetY, int targetWidth, int targetHeight) {
    return DrawImageDib(dc, band, 0, 0, 0, 100, image, sourceX, sourceY, sourceWidth, sourceHeight,
                        targetX, targetY, targetWidth, targetHeight);
}
