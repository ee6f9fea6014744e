/*
 * Turns a BMP file or a bare packed DIB into one normal form: a 40-byte header, the three masks if
 * the picture uses bit fields, a colour table with four-byte entries, then uncompressed pixels. A
 * file first loses its 14-byte header and has its pixel offset rebased; after that both entry
 * points share one parser. The parser walks the input in storage order, so each stage relies on
 * where the reader stopped before. A failed check returns a result with only an error text set.
 */
#include <algorithm>
#include <optional>

#include "dib_format.h"
#include "packed_dib.h"
#include "zw/bmp_file.h"
#include "zw/res/byte_io.h"

namespace zw::gdi::bmp {

namespace {

ReadResult fail(std::string why) {
    ReadResult r;
    r.error = std::move(why);
    return r;
}

// Both header families are read into these fields. The 12-byte form has no compression, sizes or
// colour count, so the defaults here stand for it.
struct Header {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bpp = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t size_image = 0;
    std::int32_t x_ppm = 0, y_ppm = 0;
    std::uint32_t colors_used = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    bool core = false;
};

// `bits_offset`: where the file header says the pixels start, counted from
// the start of `data`; empty for packed DIBs.
ReadResult parse(std::span<const std::uint8_t> data, std::optional<std::uint64_t> bits_offset) {
    zw::res::ByteReader in(data);
    Header h;
    h.size = in.u32();
    if (!in.ok()) return fail("no bitmap header");
    switch (h.size) {
    case 12:
        h.width = in.u16();
        h.height = in.u16();
        h.planes = in.u16();
        h.bpp = in.u16();
        if (!in.ok()) return fail("bitmap header cut short");
        h.core = true;
        break;
    case 40: case 52: case 56: case 108: case 124:
        if (h.size > data.size()) return fail("bitmap header cut short");
        h.width = static_cast<std::int32_t>(in.u32());
        h.height = static_cast<std::int32_t>(in.u32());
        h.planes = in.u16();
        h.bpp = in.u16();
        h.compression = in.u32();
        h.size_image = in.u32();
        h.x_ppm = static_cast<std::int32_t>(in.u32());
        h.y_ppm = static_cast<std::int32_t>(in.u32());
        h.colors_used = in.u32();
        in.skip(4);  // biClrImportant
        if (h.size >= 52)
            for (auto& m : h.masks) m = in.u32();
        // Jumps over what the longer headers hold beyond the masks: a 108-byte header has been
        // read up to byte 52, so 56 bytes are passed over.
        in.seek(h.size);
        if (!in.ok()) return fail("bitmap header cut short");
        break;
    default: return fail("unknown bitmap header size " + std::to_string(h.size));
    }

    // INT32_MIN has no positive counterpart in 32 bits, and the row count is later cast to int for
    // the decoder.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return fail("bitmap has no pixels");
    const std::uint64_t rows = h.height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(h.height))
                                            : static_cast<std::uint64_t>(h.height);
    if (static_cast<std::uint64_t>(h.width) * rows > kMaxPixels) return fail("bitmap too large");
    if (h.planes != 1) return fail("bitmap must have one plane");
    switch (h.bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return fail("unsupported bits per pixel " + std::to_string(h.bpp));
    }
    const bool top_down = h.height < 0;
    switch (h.compression) {
    case BI_RGB: break;
    case BI_RLE8:
        if (h.bpp != 8 || top_down) return fail("RLE8 needs 8 bits per pixel, bottom-up");
        break;
    case BI_RLE4:
        if (h.bpp != 4 || top_down) return fail("RLE4 needs 4 bits per pixel, bottom-up");
        break;
    case BI_BITFIELDS:
        if (h.bpp != 16 && h.bpp != 32) return fail("bit fields need 16 or 32 bits per pixel");
        // After a 40-byte header the masks are separate data in front of the colour table. Reading
        // them moves the reader from byte 40 to 52, where the table then starts; longer headers
        // have already supplied them.
        if (h.size == 40) {
            for (auto& m : h.masks) m = in.u32();
            if (!in.ok()) return fail("colour masks cut short");
        }
        if (!h.masks[0] && !h.masks[1] && !h.masks[2]) return fail("colour masks are empty");
        break;
    default: return fail("unsupported compression " + std::to_string(h.compression));
    }

    // The colour table. A table longer than the pixels can index is a
    // damaged header, not a hint.
    if (!h.core && h.bpp <= 8 && h.colors_used > (1u << h.bpp)) return fail("more colours than the pixels can index");
    // A 12-byte header cannot state a count, so its table is full: 16 entries at 4 bits, none at
    // 24. In the other headers 0 means the same full table for indexed pixels, which the next line
    // fills in.
    std::uint64_t colors = h.core ? (h.bpp <= 8 ? 1u << h.bpp : 0) : h.colors_used;
    if (h.bpp <= 8 && colors == 0) colors = 1u << h.bpp;
    const std::size_t entry = h.core ? 3 : 4;
    std::span<const std::uint8_t> table;
    if (colors > 0 && colors <= 256) {
        table = in.take(static_cast<std::size_t>(colors) * entry);
        if (!in.ok()) return fail("colour table cut short");
    } else if (colors > 256) {
        // Bigger tables only hint at colours of a deep picture: skip them.
        in.skip(static_cast<std::size_t>(std::min<std::uint64_t>(colors * entry, in.remaining())));
        colors = 0;
    }
    // Deep pictures had to step over their table to find the pixels, but the output does not carry
    // it.
    if (h.bpp > 8) colors = 0;

    // The pixels: where the file header says, when that is past the table.
    std::size_t start = in.position();
    // An offset that points into the headers or table, or past the data, is ignored and the pixels
    // are taken to follow the table. With a 40-byte header and 256 colours that is 40 + 1024 =
    // 1064; an offset of 1070 skips a gap of 6 bytes.
    if (bits_offset && *bits_offset >= start && *bits_offset < data.size()) start = static_cast<std::size_t>(*bits_offset);
    in.seek(start);

    // The decoder yields one byte per pixel, so a 4-bit RLE picture is stored as 8-bit, still with
    // at most 16 colours.
    const int out_bpp = h.compression == BI_RLE4 ? 8 : h.bpp;
    const std::uint64_t stride = packed_dib::row_stride(h.width, static_cast<unsigned>(out_bpp));
    const std::uint64_t image = stride * rows;
    std::vector<std::uint8_t> pixels;
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        std::size_t n = in.remaining();
        // A stated size can only shorten the run; 0 means everything that is left.
        if (h.size_image && h.size_image < n) n = h.size_image;
        std::span<const std::uint8_t> rle = in.take(n);
        std::vector<std::uint8_t> decoded;
        if (!decode_rle(rle.data(), rle.size(), h.bpp, h.width, static_cast<int>(rows), false, decoded))
            return fail("compressed pixels damaged or cut short");
        // Decoded rows run top-down without padding: store them bottom-up.
        pixels.assign(static_cast<std::size_t>(image), 0);
        // With three rows, decoded row 0 lands at 2 * stride, the last stored row. Bytes between
        // width and stride keep the zero fill.
        for (std::uint64_t r = 0; r < rows; ++r)
            std::copy_n(decoded.begin() + static_cast<std::ptrdiff_t>(r * static_cast<std::uint64_t>(h.width)), h.width,
                        pixels.begin() + static_cast<std::ptrdiff_t>((rows - 1 - r) * stride));
    } else {
        // A stated size of 0 or above the need is accepted, and the surplus is not copied.
        if (h.size_image && h.size_image < image) return fail("image size below its rows' size");
        if (image > in.remaining()) return fail("pixels cut short");
        std::span<const std::uint8_t> raw = in.take(static_cast<std::size_t>(image));
        pixels.assign(raw.begin(), raw.end());
    }

    zw::res::ByteWriter w;
    const bool fields = h.compression == BI_BITFIELDS;
    w.u32(40);                                                              // biSize
    w.u32(static_cast<std::uint32_t>(h.width));                             // biWidth
    // Uncompressed rows were copied in their stored order, so a negative height must survive; for
    // RLE it is always positive.
    w.u32(static_cast<std::uint32_t>(h.height));                            // biHeight
    w.u16(1);                                                               // biPlanes
    w.u16(static_cast<std::uint16_t>(out_bpp));                             // biBitCount
    w.u32(fields ? BI_BITFIELDS : BI_RGB);                                  // biCompression
    w.u32(static_cast<std::uint32_t>(image));                               // biSizeImage
    w.u32(static_cast<std::uint32_t>(h.x_ppm));                             // biXPelsPerMeter
    w.u32(static_cast<std::uint32_t>(h.y_ppm));                             // biYPelsPerMeter
    w.u32(static_cast<std::uint32_t>(colors));                              // biClrUsed
    w.u32(0);                                                               // biClrImportant
    if (fields)
        for (std::uint32_t m : h.masks) w.u32(m);
    for (std::uint64_t i = 0; i < colors; ++i) {
        w.append(table.subspan(static_cast<std::size_t>(i * entry), 3));  // blue, green, red
        w.u8(0);
    }
    w.append(pixels);
    ReadResult result;
    result.dib = w.take();
    return result;
}

}  // namespace

ReadResult read_bmp(std::span<const std::uint8_t> file) {
    zw::res::ByteReader in(file);
    const std::uint16_t type = in.u16();
    in.skip(8);  // bfSize, bfReserved1, bfReserved2
    const std::uint32_t offset = in.u32();
    if (!in.ok()) return fail("file header cut short");
    if (type != 0x4D42) return fail("not a BMP file");
    std::optional<std::uint64_t> bits;
    // The parser counts from behind the 14-byte file header. A smaller offset would wrap below
    // zero, so it is treated as not given.
    if (offset >= 14) bits = offset - 14;
    return parse(file.subspan(14), bits);
}

ReadResult read_packed_dib(std::span<const std::uint8_t> data) { return parse(data, std::nullopt); }

}  // namespace zw::gdi::bmp
