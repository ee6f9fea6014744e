/*
 * Turns a BITMAPINFO block into a DibInfo and moves pixels between DIB rows and 0xRRGGBB values.
 * parse_dib_info has to succeed first, because the row functions use its depth, masks and colour
 * table without checking them again. RLE data takes an extra step through decode_rle, which yields
 * one index byte per pixel in rows of exactly `width` bytes, not of `stride` bytes. No state is
 * kept between calls, and the caller must keep pixels x to x + n inside the row.
 */
#include "dib_format.h"

#include <bit>
#include <cstring>

#include "color.h"
#include "packed_dib.h"

namespace zw::gdi {

namespace {

// Headers and rows may start at any address, so the value is copied out instead of being read
// through a cast pointer.
std::uint32_t read32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// An absent mask has to be caught here: countr_zero(0) is 32, and shifting a 32-bit value by 32 is
// undefined.
int channel_shift(std::uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }
int channel_bits(std::uint32_t mask) { return mask ? std::popcount(mask) : 0; }

// A channel of `bits` bits widened to 8 bits, repeating its top bits.
std::uint32_t widen(std::uint32_t v, int bits) {
    if (bits <= 0) return 0;
    // Wider channels keep their top 8 bits, so a 10-bit 0x3FF becomes 0xFF.
    if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
    std::uint32_t out = v << (8 - bits);
    // Filling the low bits this way keeps full scale at 255. With 5 bits, 10110 first becomes
    // 10110000, then the shift by 5 adds 101 and gives 10110101.
    for (int have = bits; have < 8; have += bits) out |= v << (8 - bits) >> have;
    return out & 0xFF;
}

}  // namespace

// Walks the block in its stored order, header, masks, then table, with `offset` marking the place
// reached and `available` checked before the bytes are read. After a false return `out` may be
// partly filled and must not be used.
bool parse_dib_info(const void* info_ptr, UINT usage, DibInfo& out, std::size_t available) {
    if (!info_ptr || available < 4) return false;
    const auto* p = static_cast<const std::uint8_t*>(info_ptr);
    std::uint32_t size = read32(p);
    out = DibInfo{};
    std::size_t table_entry = 4;
    // The core header has no compression field and no signed height, so such a picture is taken as
    // uncompressed and bottom-up. Its table entries are 3 bytes long instead of 4.
    if (size == sizeof(BITMAPCOREHEADER)) {
        if (available < size) return false;
        BITMAPCOREHEADER h;
        std::memcpy(&h, p, sizeof(h));
        out.width = h.bcWidth;
        out.height = h.bcHeight;
        out.bpp = h.bcBitCount;
        out.compression = BI_RGB;
        table_entry = 3;
        if (h.bcPlanes != 1) return false;
    } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 4096) {
        if (available < size) return false;
        BITMAPINFOHEADER h;
        std::memcpy(&h, p, sizeof(h));
        // INT32_MIN is refused because it has no positive counterpart, so the negation below would
        // overflow.
        if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
        out.width = h.biWidth;
        out.top_down = h.biHeight < 0;
        out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        out.bpp = h.biBitCount;
        out.compression = h.biCompression;
        out.compressed_bytes = h.biSizeImage;
    } else {
        return false;
    }
    // Zero sizes in a core header are caught only here; the other branch has already refused them.
    if (out.width <= 0 || out.height <= 0 || out.width > 0x7FFF * 16 || out.height > 0x7FFF * 16) return false;
    switch (out.bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    switch (out.compression) {
    case BI_RGB: break;
    case BI_RLE8:
        // RLE streams are stored from the bottom row up, so a top-down header contradicts the
        // format.
        if (out.bpp != 8 || out.top_down) return false;
        break;
    case BI_RLE4:
        if (out.bpp != 4 || out.top_down) return false;
        break;
    case BI_BITFIELDS:
        if (out.bpp != 16 && out.bpp != 32) return false;
        break;
    default: return false;
    }
    std::size_t offset = size;
    if (out.compression == BI_BITFIELDS) {
        // The masks start right behind the first 40 bytes in both layouts. After a plain 40-byte
        // header they are 12 extra bytes that push the table back; in a longer header they are
        // fields that `size` already covers.
        const std::uint8_t* m = p + sizeof(BITMAPINFOHEADER);
        if (size == sizeof(BITMAPINFOHEADER)) {
            if (available < offset + 12) return false;
            offset += 12;
        } else if (size < sizeof(BITMAPINFOHEADER) + 12) {
            return false;
        }
        for (int i = 0; i < 3; ++i) out.masks[i] = read32(m + 4 * i);
    } else if (out.bpp == 16) {
        // Filling in the default 5-5-5 masks lets uncompressed pixels go through the same mask
        // code as BI_BITFIELDS ones.
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (out.bpp == 32) {
        out.masks[0] = 0xFF0000;
        out.masks[1] = 0x00FF00;
        out.masks[2] = 0x0000FF;
    }
    std::size_t count = 0;
    if (size >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, p, sizeof(h));
        count = h.biClrUsed;
        // Zero stands for a full table, and a count too large for the depth is cut down: at 4 bits
        // per pixel both 0 and 200 give 16 entries.
        if (out.bpp <= 8 && (count == 0 || count > (1u << out.bpp))) count = 1u << out.bpp;
        if (out.bpp > 8 && count > 256) count = 0;  // an optimisation hint only
    } else if (out.bpp <= 8) {
        count = 1u << out.bpp;
    }
    if (usage == DIB_PAL_COLORS) {
        if (available < offset + 2 * count) return false;
        out.pal_indices.resize(count);
        std::memcpy(out.pal_indices.data(), p + offset, 2 * count);
        offset += 2 * count;
        // Above 8 bits no pixel refers to the table, so its contents are dropped, here and in the
        // rgb branch. It still had to be stepped over, or header_bytes would end before the table
        // does.
        if (out.bpp > 8) out.pal_indices.clear();
    } else {
        if (available < offset + table_entry * count) return false;
        out.colors.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = p + offset + table_entry * i;
            // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
            out.colors[i] = entry_rgb(e[2], e[1], e[0]);
        }
        offset += table_entry * count;
        if (out.bpp > 8) out.colors.clear();
    }
    out.header_bytes = offset;
    out.stride = static_cast<std::size_t>(packed_dib::row_stride(out.width, out.bpp));
    out.image_bytes = out.stride * static_cast<std::size_t>(out.height);
    return true;
}

void dib_row_rgb(const DibInfo& d, const std::uint8_t* row, int x, int n, std::uint32_t* out) {
    switch (d.bpp) {
    case 24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* px = row + 3 * static_cast<std::size_t>(x + i);
            out[i] = entry_rgb(px[2], px[1], px[0]);
        }
        return;
    case 32:
        // With these masks the pixels already have the output layout, so they are copied whole and
        // only the unused top byte is cleared.
        if (d.masks[0] == 0xFF0000 && d.masks[1] == 0xFF00 && d.masks[2] == 0xFF) {
            std::memcpy(out, row + 4 * static_cast<std::size_t>(x), 4 * static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) out[i] &= 0xFFFFFF;
            return;
        }
        [[fallthrough]];
    case 16: {
        int sh[3], bits[3];
        for (int c = 0; c < 3; ++c) {
            sh[c] = channel_shift(d.masks[c]);
            bits[c] = channel_bits(d.masks[c]);
        }
        for (int i = 0; i < n; ++i) {
            std::uint32_t v;
            if (d.bpp == 16) {
                std::uint16_t w;
                std::memcpy(&w, row + 2 * static_cast<std::size_t>(x + i), 2);
                v = w;
            } else {
                v = read32(row + 4 * static_cast<std::size_t>(x + i));
            }
            // Each channel is isolated, moved down to bit 0 and widened: with mask 0x7C00 the
            // pixel 0x7C00 gives 31, which widens to 255.
            std::uint32_t r = widen((v & d.masks[0]) >> sh[0], bits[0]);
            std::uint32_t g = widen((v & d.masks[1]) >> sh[1], bits[1]);
            std::uint32_t b = widen((v & d.masks[2]) >> sh[2], bits[2]);
            out[i] = (r << 16) | (g << 8) | b;
        }
        return;
    }
    default:
        for (int i = 0; i < n; ++i) {
            unsigned k = dib_index(row, d.bpp, x + i);
            // An index past the table reads as black. That covers DIB_PAL_COLORS pictures too,
            // since their `colors` is empty.
            out[i] = k < d.colors.size() ? d.colors[k] : 0;
        }
    }
}

void dib_write_rgb(const DibInfo& d, std::uint8_t* row, int x, int n, const std::uint32_t* in) {
    switch (d.bpp) {
    case 24:
        for (int i = 0; i < n; ++i) {
            std::uint8_t* px = row + 3 * static_cast<std::size_t>(x + i);
            px[0] = static_cast<std::uint8_t>(in[i]);
            px[1] = static_cast<std::uint8_t>(in[i] >> 8);
            px[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        return;
    case 16:
    case 32: {
        int sh[3], bits[3];
        for (int c = 0; c < 3; ++c) {
            sh[c] = channel_shift(d.masks[c]);
            bits[c] = channel_bits(d.masks[c]);
        }
        for (int i = 0; i < n; ++i) {
            std::uint32_t c8[3] = {(in[i] >> 16) & 0xFF, (in[i] >> 8) & 0xFF, in[i] & 0xFF};
            std::uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                // The reverse of widen: 255 becomes 31 in a 5-bit channel and 0x3FC in a 10-bit
                // one. An empty mask shifts by 8 and leaves 0.
                std::uint32_t part = bits[c] >= 8 ? c8[c] << (bits[c] - 8) : c8[c] >> (8 - bits[c]);
                v |= (part << sh[c]) & d.masks[c];
            }
            if (d.bpp == 16) {
                std::uint16_t w = static_cast<std::uint16_t>(v);
                std::memcpy(row + 2 * static_cast<std::size_t>(x + i), &w, 2);
            } else {
                std::memcpy(row + 4 * static_cast<std::size_t>(x + i), &v, 4);
            }
        }
        return;
    }
    // Indexed rows are left untouched; their pixels are written through dib_write_index.
    default: return;
    }
}

bool decode_rle(const std::uint8_t* data, std::size_t size, int bpp, int width, int height, bool top_down,
                std::vector<std::uint8_t>& out) {
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    int x = 0, y = 0;  // y counts stored rows, bottom first
    std::size_t i = 0;
    auto put = [&](unsigned v) {
        if (x < width && y < height) {
            // The stream's first row is the bottom of the picture: with height 10, y = 0 lands in
            // row 9 of top-down output.
            int row = top_down ? y : height - 1 - y;
            out[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(v);
        }
        // The position advances even when the pixel was dropped, so a run that is too long is
        // clipped at the right edge instead of spilling into the next row.
        ++x;
    };
    while (i + 2 <= size) {
        std::uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of the byte, high half first: count 5 with
            // value 0x12 gives 1 2 1 2 1.
            for (int k = 0; k < count; ++k) put(bpp == 8 ? value : ((k & 1) ? (value & 0x0F) : (value >> 4)));
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1: return true;  // end of bitmap
        case 2:               // delta
            if (i + 2 > size) return false;
            // A delta moves right and on to later stored rows without writing, so the skipped
            // pixels keep index 0.
            x += data[i];
            y += data[i + 1];
            i += 2;
            break;
        default: {  // absolute run of `value` pixels, padded to 16 bits
            std::size_t bytes = bpp == 8 ? value : (value + 1u) / 2;
            if (i + bytes > size) return false;
            for (int k = 0; k < value; ++k) {
                unsigned v = bpp == 8 ? data[i + static_cast<std::size_t>(k)]
                                      : ((k & 1) ? (data[i + static_cast<std::size_t>(k / 2)] & 0x0F)
                                                 : (data[i + static_cast<std::size_t>(k / 2)] >> 4));
                put(v);
            }
            // Skips the padding as well: 5 pixels at 4 bits fill 3 bytes but move the position by
            // 4.
            i += (bytes + 1) & ~std::size_t(1);
        }
        }
        // Once the last row is closed the picture counts as complete, even if no end marker
        // follows.
        if (y >= height) return true;
    }
    return false;
}

}  // namespace zw::gdi
