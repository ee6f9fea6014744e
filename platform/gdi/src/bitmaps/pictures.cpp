/*
 * Builds GDI handles straight from picture bytes, checking lengths before the pixels are touched
 * and answering a null handle when the bytes do not fit. Bitmaps are made through ordinary GDI
 * calls, with the kind deciding which one. Icons are instead assembled by hand as an IconObject
 * with a 1-bit mask and an image surface, which add_icon turns into a handle. The file loader only
 * chooses a directory entry and passes its slice on to the single-image loader, so both share the
 * same checks and scaling.
 */
#include "pictures.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib_format.h"
#include "icons.h"
#include "objects.h"
#include "packed_dib.h"
#include "pixels.h"
#include "zw/res/byte_io.h"

namespace zw::gdi {

HBITMAP bitmap_from_dib(std::span<const std::uint8_t> dib, BitmapKind kind) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return HBITMAP();
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    if (!packed_dib::is_valid(h, dib.size())) return HBITMAP();
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const std::uint8_t* bits = dib.data() + packed_dib::bits_offset(h);
    // A negative biHeight marks a top-down DIB; the bitmap calls below need the plain row count.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (kind == BitmapKind::DibSection) {
        void* out = nullptr;
        HBITMAP b = CreateDIBSection(HDC(), info, DIB_RGB_COLORS, &out, HANDLE(), 0);
        if (b && out) {
            // The section was created from the same header, so its rows have the same layout and
            // order and can be copied in one block.
            std::memcpy(out, bits, static_cast<std::size_t>(packed_dib::image_size(h)));
            if (BitmapObject* o = find_bitmap(b)) o->pull();
        }
        return b;
    }
    HBITMAP b;
    if (kind == BitmapKind::Monochrome) {
        b = CreateBitmap(h.biWidth, height, 1, 1, nullptr);
    } else {
        // The screen DC is needed only to give the bitmap the display's format, so it goes as soon
        // as the bitmap exists.
        HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        b = CreateCompatibleBitmap(screen, h.biWidth, height);
        DeleteDC(screen);
    }
    if (b) SetDIBits(HDC(), b, 0, static_cast<UINT>(height), bits, info, DIB_RGB_COLORS);
    return b;
}

HICON icon_from_image(std::span<const std::uint8_t> image, bool icon, POINT hotspot, int want_w, int want_h) {
    if (image.size() < sizeof(BITMAPINFOHEADER)) return HICON();
    BITMAPINFOHEADER h;
    std::memcpy(&h, image.data(), sizeof(h));
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > image.size()) return HICON();
    // The height limit is twice the width limit because biHeight covers both planes, which allows
    // pictures up to 1024 x 1024.
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 1024 || h.biHeight > 2048) return HICON();
    // The header counts the XOR and AND planes together.
    BITMAPINFOHEADER x = h;
    // A 32 x 32 icon arrives with biHeight 64, and the colour plane alone has 32 rows.
    x.biHeight = h.biHeight / 2;
    x.biCompression = BI_RGB;
    x.biSizeImage = 0;
    // Parse the XOR plane's header and colours from a copy with the real height.
    std::vector<std::uint8_t> probe(image.begin(), image.end());
    std::memcpy(probe.data(), &x, sizeof(x));
    DibInfo di;
    if (!parse_dib_info(probe.data(), DIB_RGB_COLORS, di, probe.size())) return HICON();
    const int w = di.width, ht = di.height;
    const std::size_t xor_bytes = di.image_bytes;
    const std::size_t and_stride = static_cast<std::size_t>(packed_dib::row_stride(w, 1));
    const std::size_t and_bytes = and_stride * static_cast<std::size_t>(ht);
    // The AND rows follow the XOR rows directly, so all three parts must fit before either pointer
    // is used. A mask row is padded to 4 bytes: 4 bytes for width 32, 8 for width 48.
    if (di.header_bytes + xor_bytes + and_bytes > image.size()) return HICON();
    const std::uint8_t* xor_bits = image.data() + di.header_bytes;
    const std::uint8_t* and_bits = xor_bits + xor_bytes;

    auto ic = std::make_unique<IconObject>();
    ic->icon = icon;
    ic->width = w;
    ic->height = ht;
    // Icons take their centre as hotspot, whatever the caller passed; only cursors use the
    // argument.
    ic->hotspot = icon ? POINT{w / 2, ht / 2} : hotspot;
    ic->mask = std::make_shared<Surface>(w, ht, 1);
    for (int r = 0; r < ht; ++r) {
        // Mask rows are stored bottom-up: surface row 0 comes from stored row ht - 1.
        const std::uint8_t* row = and_bits + static_cast<std::size_t>(ht - 1 - r) * and_stride;
        for (int c = 0; c < w; ++c) write_pixel(*ic->mask, c, r, dib_index(row, 1, c));
    }
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w));
    if (di.bpp == 1) {
        // Monochrome: the XOR plane's bit is 1 where its colour is white.
        ic->image = std::make_shared<Surface>(w, ht, 1);
        for (int r = 0; r < ht; ++r) {
            dib_row_rgb(di, dib_row(di, xor_bits, r), 0, w, rgb.data());
            for (int c = 0; c < w; ++c) write_pixel(*ic->image, c, r, rgb[static_cast<std::size_t>(c)] == 0xFFFFFF ? 1u : 0u);
        }
    } else {
        ic->image = std::make_shared<Surface>(w, ht, 32);
        for (int r = 0; r < ht; ++r) {
            dib_row_rgb(di, dib_row(di, xor_bits, r), 0, w, rgb.data());
            write_row(*ic->image, r, 0, w, rgb.data());
        }
    }
    // A wanted size of 0 keeps that dimension. Scaling picks the nearest source pixel without
    // blending, so mask and image stay aligned: from 32 to 16 columns, column 5 reads column 10 in
    // both. The hotspot is scaled by the same ratio.
    if ((want_w > 0 && want_w != w) || (want_h > 0 && want_h != ht)) {
        int nw = want_w > 0 ? want_w : w, nh = want_h > 0 ? want_h : ht;
        auto scale = [&](const Surface& s) {
            auto out = std::make_shared<Surface>(nw, nh, s.bits_per_pixel());
            for (int r = 0; r < nh; ++r)
                for (int c = 0; c < nw; ++c) write_pixel(*out, c, r, read_pixel(s, c * w / nw, r * ht / nh));
            return out;
        };
        ic->mask = scale(*ic->mask);
        ic->image = scale(*ic->image);
        ic->hotspot = POINT{ic->hotspot.x * nw / w, ic->hotspot.y * nh / ht};
        ic->width = nw;
        ic->height = nh;
    }
    return add_icon(std::move(ic));
}

HICON icon_from_file_bytes(std::span<const std::uint8_t> file, bool icon, int want_w, int want_h, bool monochrome) {
    zw::res::ByteReader in(file);
    const std::uint16_t reserved = in.u16();
    const std::uint16_t type = in.u16();
    const std::uint16_t count = in.u16();
    if (!in.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) return HICON();
    struct Entry {
        int w, h, bpp;
        POINT hotspot;
        std::uint32_t bytes, offset;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t w = in.u8();
        const std::uint8_t h = in.u8();
        const std::uint8_t colors = in.u8();
        in.skip(1);
        const std::uint16_t planes = in.u16();
        const std::uint16_t bpp = in.u16();
        const std::uint32_t bytes = in.u32();
        const std::uint32_t offset = in.u32();
        if (!in.ok()) return HICON();
        // Comparing with the room left after the offset avoids a 32-bit sum that could wrap. An
        // entry outside the file is passed over, and the others can still be used.
        if (offset > file.size() || bytes > file.size() - offset) continue;
        // A size byte of 0 means 256. In cursor files the planes and depth fields hold the
        // hotspot, so the depth starts at 0 there.
        Entry e{w ? w : 256, h ? h : 256, type == 1 ? bpp : 0, POINT{0, 0}, bytes, offset};
        if (type == 2) e.hotspot = POINT{planes, bpp};
        // Without a stated depth the colour count gives one: 2 colours make 1 bit, 16 make 4, more
        // make 8.
        if (e.bpp == 0 && colors) e.bpp = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        entries.push_back(e);
    }
    if (entries.empty()) return HICON();
    int tw = want_w > 0 ? want_w : 32, th = want_h > 0 ? want_h : 32;
    const Entry* best = nullptr;
    for (const Entry& e : entries) {
        if (!best) {
            best = &e;
            continue;
        }
        // The nearest size wins and depth only breaks ties. For a target of 32, entries of 16 and
        // 48 are both 32 away, so the deeper one is taken, or the 1-bit one for monochrome; a full
        // tie keeps the earlier entry.
        int d = std::abs(e.w - tw) + std::abs(e.h - th), bd = std::abs(best->w - tw) + std::abs(best->h - th);
        bool better_depth = monochrome ? (e.bpp == 1 && best->bpp != 1) : e.bpp > best->bpp;
        if (d < bd || (d == bd && better_depth)) best = &e;
    }
    return icon_from_image(file.subspan(best->offset, best->bytes), icon && type == 1, best->hotspot, want_w, want_h);
}

}  // namespace zw::gdi
