/*
 * Converts the contents of .bmp, .ico and .cur files into the bytes stored as resources. A bitmap
 * loses its file header and any gap before its pixels. An icon or cursor file is split into one
 * resource per image plus a group directory that refers to the images by id instead of by file
 * offset. Damaged input comes back as a ParseError, and sizes and offsets taken from the file are
 * compared with the bytes present before they are used to cut spans.
 */
#include "picture_files.h"

#include <cstring>

#include "packed_dib.h"
#include "zw/res/byte_io.h"

namespace zw::rc {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;

// Callers check first that a full BITMAPINFOHEADER is present, since a short read is not reported
// from here. Width and height are converted to signed, so a top-down bitmap keeps its negative
// height.
BITMAPINFOHEADER read_info_header(std::span<const std::uint8_t> b) {
    res::ByteReader r(b);
    BITMAPINFOHEADER h{};
    h.biSize = r.u32();
    h.biWidth = static_cast<LONG>(r.u32());
    h.biHeight = static_cast<LONG>(r.u32());
    h.biPlanes = r.u16();
    h.biBitCount = r.u16();
    h.biCompression = r.u32();
    h.biSizeImage = r.u32();
    h.biXPelsPerMeter = static_cast<LONG>(r.u32());
    h.biYPelsPerMeter = static_cast<LONG>(r.u32());
    h.biClrUsed = r.u32();
    h.biClrImportant = r.u32();
    return h;
}

bool is_png(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSig[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), kSig, 8) == 0;
}

} // namespace

ParseResult<std::vector<std::uint8_t>> bitmap_resource(std::span<const std::uint8_t> file) {
    res::ByteReader r(file);
    std::uint8_t b0 = r.u8(), b1 = r.u8();
    r.u32(); // bfSize
    r.u16(); // bfReserved1
    r.u16(); // bfReserved2
    std::uint32_t off_bits = r.u32();
    // One test covers all the reads above. Together they take 14 bytes, the file header size, so
    // the subspan below starts inside the file or at its end.
    if (!r.ok() || b0 != 'B' || b1 != 'M') return ParseError{"not a BMP file"};
    auto dib = file.subspan(kFileHeaderSize);
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return ParseError{"BMP file is cut short"};
    BITMAPINFOHEADER h = read_info_header(dib);
    // Turns away the older 12-byte core header, while longer headers that begin with the same
    // fields pass.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > dib.size())
        return ParseError{"BMP files with this header size are not supported"};
    if (off_bits < kFileHeaderSize || off_bits > file.size())
        return ParseError{"BMP pixel offset is out of the file"};
    // Header and colours, then the pixels from where the file puts them, so
    // the resource is packed even when the file leaves a gap.
    std::uint64_t head = packed_dib::bits_offset(h);
    if (head > dib.size()) return ParseError{"BMP colour table is cut short"};
    std::vector<std::uint8_t> out(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(head));
    auto pixels = file.subspan(off_bits);
    // The length of run-length data does not follow from width and height, so everything from the
    // pixel offset to the end of the file is taken.
    if (h.biCompression == kBiRle8 || h.biCompression == kBiRle4) {
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
    BITMAPINFOHEADER check = h;
    // The size passed is that of the packed result, not of the file. With head 40 and off_bits 62,
    // the pixels would normally start at 54, and the eight gap bytes do not count.
    if (!packed_dib::is_valid(check, head + pixels.size()))
        return ParseError{"BMP file is damaged or cut short"};
    // Copies only the computed image size, which drops bytes trailing after the pixels.
    out.insert(out.end(), pixels.begin(),
               pixels.begin() + static_cast<std::ptrdiff_t>(packed_dib::image_size(h)));
    return out;
}

// next_id is shared with the caller and moves on by one for each image, so ids stay distinct
// across files as long as the same counter is passed. It has already moved for earlier images when
// a later one fails.
ParseResult<IconResources> icon_resources(std::span<const std::uint8_t> file, bool cursor,
                                          std::uint16_t& next_id) {
    const char* what = cursor ? "cursor" : "icon";
    res::ByteReader r(file);
    std::uint16_t reserved = r.u16();
    std::uint16_t type = r.u16();
    std::uint16_t count = r.u16();
    if (!r.ok() || reserved != 0 || type != (cursor ? 2 : 1))
        return ParseError{std::string("not a ") + (cursor ? ".cur" : ".ico") + " file"};
    if (count == 0) return ParseError{std::string(what) + " file has no images"};
    IconResources out;
    res::ByteWriter group;
    group.u16(0);              // reserved
    group.u16(cursor ? 2 : 1); // type
    group.u16(count);          // count
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t width = r.u8();
        std::uint8_t height = r.u8();
        std::uint8_t colors = r.u8();
        r.u8(); // reserved
        std::uint16_t planes_or_x = r.u16();
        std::uint16_t bits_or_y = r.u16();
        std::uint32_t bytes = r.u32();
        std::uint32_t offset = r.u32();
        if (!r.ok()) return ParseError{std::string(what) + " directory is cut short"};
        // The offset is tested first so that the subtraction cannot wrap; adding the two 32-bit
        // values could. In a 100-byte file, offset 90 leaves 10 bytes, so a length of 20 is
        // refused.
        if (offset > file.size() || bytes > file.size() - offset)
            return ParseError{std::string(what) + " image " + std::to_string(i) +
                              " runs past the end of the file"};
        auto image = file.subspan(offset, bytes);
        std::uint16_t planes = 1, bit_count = 0;
        if (is_png(image)) {
            // A PNG image has no BITMAPINFOHEADER to read, so it is listed with 1 plane and 32
            // bits.
            bit_count = 32;
        } else {
            if (image.size() < sizeof(BITMAPINFOHEADER))
                return ParseError{std::string(what) + " image is cut short"};
            BITMAPINFOHEADER h = read_info_header(image);
            planes = h.biPlanes;
            bit_count = h.biBitCount;
        }
        if (next_id == 0xFFFF) return ParseError{"too many icon and cursor images"};
        IconImage img;
        img.id = next_id++;
        if (cursor) {
            // The hot spot moves from the file's directory to the front of the image data. That
            // makes the resource four bytes longer than the image, and the group entry records the
            // longer size.
            res::ByteWriter w;
            w.u16(planes_or_x); // hot spot x
            w.u16(bits_or_y);   // hot spot y
            w.append(image);
            img.data = w.take();
            // A size byte of 0 means 256. Cursor entries hold 16-bit sizes, so the real number is
            // written, with the height doubled: 32 becomes 64. Icon entries below keep the byte as
            // it is.
            int w_px = width ? width : 256;
            int h_px = height ? height : 256;
            group.u16(static_cast<std::uint16_t>(w_px));            // width
            group.u16(static_cast<std::uint16_t>(h_px * 2));        // height: image and mask
            group.u16(planes);                                      // planes
            group.u16(bit_count);                                   // bit count
            group.u32(static_cast<std::uint32_t>(img.data.size())); // bytes
        } else {
            img.data.assign(image.begin(), image.end());
            group.u8(width);                               // width
            group.u8(height);                              // height
            group.u8(colors);                              // colour count
            group.u8(0);                                   // reserved
            // The directory's own values win, and zero falls back to what the image header says.
            group.u16(planes_or_x ? planes_or_x : planes); // planes
            group.u16(bits_or_y ? bits_or_y : bit_count);  // bit count
            group.u32(bytes);                              // bytes
        }
        // Ends the entry for both kinds. The 16-bit id takes the place of the file's 32-bit
        // offset, so an entry has 14 bytes instead of 16.
        group.u16(img.id); // image id
        out.images.push_back(std::move(img));
    }
    out.group = group.take();
    return out;
}

} // namespace zw::rc
