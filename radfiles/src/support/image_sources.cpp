/*
 * Gives the writers views of pixel rows in memory the caller owns, without copying a pixel.
 * Bitmaps first pass one shared check of header and bit depth; raw and camera rows are described
 * from the record alone. The views point into the caller's memory, so a block must stay locked
 * while its rows are in use.
 */
#include "image_sources.h"

#include <cstring>

#include "packed_dib.h"
#include "radio_tiff.h"

namespace radfiles {

namespace {

bool bitmap_header(const LockedBlock& block, BITMAPINFOHEADER& header, unsigned bits) {
    // A block that could not be locked has size 0 and stops here, before its null pointer is read.
    if (block.size() < sizeof header) return false;
    std::memcpy(&header, block.data(), sizeof header);
    return packed_dib::is_valid(header, block.size()) && header.biBitCount == bits;
}

} // namespace

bool GreyRowsOfImage(RadioInfo& r, const LockedBlock& image, GreyImageRows& out) {
    out = GreyImageRows{};
    if (r.image_marker != radio_info::kBitmapMarker) {
        // Raw rows, top first, padded to 4 bytes, as many as the record says.
        out.rows = image.bytes();
        return true;
    }
    // An 8-bit packed bitmap: its pixels follow the header and its colour
    // table; rows bottom-up unless the height is negative.
    BITMAPINFOHEADER h;
    if (!bitmap_header(image, h, 8)) return false;
    const std::uint64_t height = packed_dib::abs_height(h);
    // 32,764 is a multiple of 4, so the padded width still fits the record's 16 bits.
    if (h.biWidth > 0x7FFC || height > 0x7FFF) return false;
    // Set only after the checks, so a refused bitmap leaves the record unchanged.
    r.width = static_cast<std::uint16_t>(stride_of(static_cast<unsigned>(h.biWidth)));
    r.height = static_cast<std::uint16_t>(height);
    out.rows = std::span(image.data() + packed_dib::bits_offset(h), packed_dib::image_size(h));
    out.bottom_up = h.biHeight > 0;
    out.xdpi = DotsPerInch(h.biXPelsPerMeter);
    out.ydpi = DotsPerInch(h.biYPelsPerMeter);
    return true;
}

StillPixels CameraStillRows(const RadioInfo& r, const std::uint8_t* pixels) {
    // A width of 101 gives 303 bytes, rounded up to 304. The pointer carries no length: the caller
    // must supply stride x height bytes.
    const std::size_t stride = (std::size_t(r.width) * 3 + 3) & ~std::size_t(3);
    StillPixels px;
    px.bytes = std::span<const std::uint8_t>(pixels, stride * r.height);
    px.stride = stride;
    px.rows = r.height;
    return px;
}

StillPixels BitmapStillRows(const DibRows& rows) {
    StillPixels px;
    px.bytes = rows.bytes;
    px.stride = rows.stride;
    px.rows = rows.rows;
    px.from_bitmap = true;
    px.bottom_up = rows.bottom_up;
    return px;
}

bool BitmapStillRows(const LockedBlock& bitmap, StillPixels& out) {
    BITMAPINFOHEADER h;
    if (!bitmap_header(bitmap, h, 24)) return false;
    out = BitmapStillRows(DibRowsOf(h, bitmap.bytes()));
    return true;
}

} // namespace radfiles
