/*
 * Reads JPEG streams into information records, pixel blocks and packed bitmaps, and writes an
 * image together with its segment. Except for stills, which are only decoded, a reader starts with
 * OpenRadioJpeg, which finds the frame header and joins the information segment, and then calls
 * Decode if it needs pixels. Decoded rows leave either in the caller's PixelBlock, which may own
 * them or point into an allocator's block, or copied into a bitmap. BuildRadioJpeg goes the other
 * way: segment to APP9 chunks, resolution to JFIF density, then Encode.
 */
#include "jpeg_radio.h"

#include <algorithm>
#include <cstring>

#include "byte_source.h"
#include "image_ops.h"
#include "packed_dib.h"
#include "radio_tiff.h"

namespace zwjpeg {

using radfiles::PixelBlock;

namespace {

// Hands decoded rows over without copying them. Whether `rows` lies in the decoder's own vector
// must be settled before the move, which empties d.pixels; own rows are then viewed through
// out.pixels, an allocator's block stays where it is. The width comes from the caller because some
// readers give pixels and others the row length.
void take(Decoded& d, PixelBlock& out, unsigned width, unsigned samples) {
    const bool own = d.rows.data() == d.pixels.data();
    out.pixels = std::move(d.pixels);
    out.data = own ? std::span<std::uint8_t>(out.pixels) : d.rows;
    out.width = width;
    out.height = d.height;
    out.samples = samples;
}

} // namespace

// Fails only when the header scan finds no frame. A stream with no segment, or one
// ReadRadioSegment turns down, still opens, with `segment` empty, so callers must test it.
bool OpenRadioJpeg(std::span<const std::uint8_t> stream, RadioJpeg& out) {
    if (!ScanJpegHeader(stream, out.header)) return false;
    out.segment = ReadRadioSegment(stream, out.header);
    return true;
}

bool ReadJpegRadioInfo(std::span<const std::uint8_t> stream, RadioInfo& r, bool full_record,
                       radfiles::CodePageConverter oem_to_ansi,
                       std::vector<std::vector<std::uint8_t>>& drawings) {
    if (!radio_info::has_signature(r)) return false;
    RadioJpeg j;
    if (!OpenRadioJpeg(stream, j)) return false;
    r.width = static_cast<std::uint16_t>(j.header.width);
    r.kind = radfiles::RadioKindForWidth(r.width);
    // The 480 goes into the record alone; the pixel readers give back the height as decoded.
    r.height = static_cast<std::uint16_t>(j.header.height == 479 ? 480 : j.header.height);
    if (j.segment) {
        radfiles::ApplyMakeRecord(j.segment->make, 32, r, full_record);
        radfiles::ApplyModelRecord(j.segment->model, r, oem_to_ansi);
        if (!j.segment->drawings.empty()) {
            radfiles::MemorySource block(j.segment->drawings);
            radfiles::ReadFreeDrawBlock(block, 0, j.segment->drawings.size(), r, drawings);
        }
    }
    // Comes after the segment's records so that three components decide the kind, whatever those
    // records set.
    if (j.header.components == 3) r.kind = radio_info::kKindVideoStill;
    return true;
}

bool ReadJpegMainRadio(std::span<const std::uint8_t> stream, PixelBlock& out,
                       std::uint64_t max_pixels, const RowsAllocator* allocate) {
    RadioJpeg j;
    if (!OpenRadioJpeg(stream, j)) return false;
    Decoded d;
    // The options are positional: layout, row alignment, minimum row length, pixel limit,
    // allocator.
    if (!Decode(stream, {PixelLayout::Grey, 4, 0, max_pixels, allocate}, d)) return false;
    const unsigned width = d.width;
    if (j.segment && radfiles::MakeRecordAsksHalfTurn(j.segment->make))
        radfiles::TurnHalf(d.rows, d.stride, d.height);
    // Turn and stretch both work in place on d.rows, so they also act on an allocator's block. The
    // stretch gets the width in pixels, since it depends on that and not on the row length.
    radfiles::StretchSmallSensorImage(d.rows, d.stride, width, d.height);
    // The row length is given back as the width: an image 150 pixels wide comes out as 152.
    const auto stride = static_cast<unsigned>(d.stride);
    take(d, out, stride, 1);
    return true;
}

bool ReadJpegSmallRadio(std::span<const std::uint8_t> stream, PixelBlock& out,
                        std::uint64_t max_pixels) {
    RadioJpeg j;
    if (!OpenRadioJpeg(stream, j)) return false;
    if (j.segment && j.segment->thumb_width && j.segment->thumb_height) {
        const RadioSegment& s = *j.segment;
        // The segment keeps thumbnail rows without padding, so each is copied into a longer,
        // zero-filled one. An RGB thumbnail 50 pixels wide has rows of 150 bytes, spread to (150 +
        // 3) & ~3 = 152.
        const std::size_t row = std::size_t(s.thumb_width) * s.thumb_samples;
        const std::size_t stride = (row + 3) & ~std::size_t(3);
        std::vector<std::uint8_t> block(stride * s.thumb_height, 0);
        for (unsigned y = 0; y < s.thumb_height; ++y)
            std::memcpy(block.data() + y * stride, s.thumbnail.data() + y * row, row);
        out.pixels = std::move(block);
        out.data = out.pixels;
        out.width = s.thumb_width;
        out.height = s.thumb_height;
        out.samples = s.thumb_samples;
        return true;
    }
    // Without a stored thumbnail the whole image is decoded into memory of its own, just to be
    // sampled.
    Decoded d;
    if (!Decode(stream, {PixelLayout::Grey, 4, 0, max_pixels}, d)) return false;
    const radfiles::ThumbSize ts = radfiles::SmallRadioSize(d.width, d.height);
    std::vector<std::uint8_t> thumb(std::size_t(ts.width) * ts.height);
    radfiles::MakeSmallRadio(d.rows, d.height, static_cast<unsigned>(d.stride), thumb, ts);
    out.pixels = std::move(thumb);
    out.data = out.pixels;
    out.width = ts.width;
    out.height = ts.height;
    out.samples = 1;
    return true;
}

bool ReadJpegStill(std::span<const std::uint8_t> stream, PixelBlock& out, std::uint64_t max_pixels,
                   const RowsAllocator* allocate) {
    Decoded d;
    if (!Decode(stream, {PixelLayout::Rgb, 4, 0, max_pixels, allocate}, d)) return false;
    // Unlike the grey reader this gives the width in pixels, so a caller must work out the padded
    // row itself: 50 pixels are 150 bytes in a row of 152.
    const unsigned width = d.width;
    take(d, out, width, 3);
    return true;
}

std::int32_t DensityPerMetre(std::uint8_t unit, std::uint16_t density) {
    // An inch is 0.0254 m, hence times 10000 over 254; adding 127, half the divisor, rounds to
    // nearest. 300 per inch gives 3000127 / 254 = 11811.
    if (unit == 1) return static_cast<std::int32_t>((std::int64_t(density) * 10000 + 127) / 254);
    if (unit == 2) return std::int32_t(density) * 100;
    return 0;
}

void DensityFromDpi(std::uint32_t xdpi, std::uint32_t ydpi, EncodeOptions& o) {
    // One missing resolution drops both, leaving a plain 1:1 aspect. Larger values are capped
    // below because a JFIF density has 16 bits.
    if (xdpi == 0 || ydpi == 0) {
        o.density_unit = 0;
        o.x_density = o.y_density = 1;
        return;
    }
    o.density_unit = 1;
    o.x_density = static_cast<std::uint16_t>(std::min<std::uint32_t>(xdpi, 0xFFFF));
    o.y_density = static_cast<std::uint16_t>(std::min<std::uint32_t>(ydpi, 0xFFFF));
}

bool ReadJpegToDib(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& dib,
                   std::uint64_t max_pixels) {
    RadioJpeg j;
    if (!OpenRadioJpeg(stream, j)) return false;
    const bool colour = j.header.components >= 3;
    Decoded d;
    if (!Decode(stream, {colour ? PixelLayout::Bgr : PixelLayout::Grey, 4, 0, max_pixels}, d))
        return false;
    const unsigned colours = colour ? 0 : 256;
    BITMAPINFOHEADER h = packed_dib::make_header(
        static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height), colour ? 24 : 8);
    h.biXPelsPerMeter = DensityPerMetre(j.header.density_unit, j.header.x_density);
    h.biYPelsPerMeter = DensityPerMetre(j.header.density_unit, j.header.y_density);
    // Pixels start after the 40-byte header and, for grey, 256 colour entries of 4 bytes: at 1064,
    // or at 40 for colour.
    const std::size_t bits_at = sizeof h + 4 * colours;
    dib.assign(bits_at + d.rows.size(), 0);
    std::memcpy(dib.data(), &h, sizeof h);
    // Sets blue, green and red of entry i to i; the fourth byte keeps the 0 from assign.
    for (unsigned i = 0; i < colours; ++i)
        std::memset(dib.data() + sizeof h + 4 * i, static_cast<int>(i), 3);
    // Turns the rows bottom-up: of 3 rows, row 0 lands in place 2. Bitmap rows are padded to 4
    // bytes too, so whole rows can be copied.
    for (unsigned y = 0; y < d.height; ++y)
        std::memcpy(dib.data() + bits_at + std::size_t(d.height - 1 - y) * d.stride,
                    d.rows.data() + std::size_t(y) * d.stride, d.stride);
    return true;
}

bool BuildRadioJpeg(const EncodeSource& pixels, const RadioSegment& segment, std::uint32_t xdpi,
                    std::uint32_t ydpi, std::vector<std::uint8_t>& out) {
    const auto chunks = EncodeRadioSegment(segment);
    // No chunks means the segment does not fit; the write fails rather than leave an image without
    // its information.
    if (chunks.empty()) return false;
    EncodeOptions o;
    DensityFromDpi(xdpi, ydpi, o);
    // `app9` is only a view, so `chunks` has to live until Encode returns.
    o.app9 = chunks;
    return Encode(pixels, o, out);
}

} // namespace zwjpeg
