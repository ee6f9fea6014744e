// Bitmaps: device-dependent bitmaps on surfaces of the screen's format (or
// monochrome), DIB sections whose bits the caller writes directly, and the
// transfers between bitmaps and device-independent bits.
#include <algorithm>
#include <optional>
#include <cstring>
#include <unordered_map>

#include "color.h"
#include "dib_draw.h"
#include "dib_format.h"
#include "mapping.h"
#include "packed_dib.h"
#include "pixels.h"
#include "system_palette.h"
#include "win/errors.h"

namespace zw::gdi {

BitmapObject::~BitmapObject() = default;

namespace {

// Rebuilds the picture's description from the fields CreateDIBSection stored. It is made afresh on
// each pull and push, so colours changed by SetDIBColorTable count from the next transfer on.
DibInfo section_info(const BitmapObject& b) {
    DibInfo d;
    d.width = b.dib_header.biWidth;
    // A negative biHeight marks top-down rows. The sign moves into top_down and height stays
    // positive, so -200 becomes 200 rows with top_down set.
    d.height = b.dib_header.biHeight < 0 ? -b.dib_header.biHeight : b.dib_header.biHeight;
    d.top_down = b.dib_header.biHeight < 0;
    d.bpp = b.dib_header.biBitCount;
    d.compression = b.dib_header.biCompression;
    for (int i = 0; i < 3; ++i) d.masks[i] = b.bitfields[i];
    for (const RGBQUAD& q : b.dib_colors) d.colors.push_back(entry_rgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    d.stride = static_cast<std::size_t>(packed_dib::row_stride(d.width, d.bpp));
    d.image_bytes = d.stride * static_cast<std::size_t>(d.height);
    return d;
}

}  // namespace

// Brings the surface up to date with the section's bits, which the program may have written
// through its own pointer at any time without telling us. It must run before the surface of a
// shadowed section is read. Other bitmaps have one copy of their pixels, or none outside the
// surface, and return at once.
void BitmapObject::pull() {
    if (!shadowed) return;
    DibInfo d = section_info(*this);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(d.width));
    for (int r = 0; r < d.height; ++r) {
        dib_row_rgb(d, dib_row(d, dib_bits, r), 0, d.width, row.data());
        write_row(*surface, r, 0, d.width, row.data());
    }
}

// The opposite of pull: stores what was drawn on the 32-bit surface in the section's own format,
// so that a program reading its bits pointer sees the drawing.
void BitmapObject::push() {
    if (!shadowed) return;
    DibInfo d = section_info(*this);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(d.width));
    // Remembers the table index found for each colour, so the table is searched once per distinct
    // colour and not once per pixel. It lives for one call only, because the colour table can
    // change between calls.
    std::unordered_map<std::uint32_t, unsigned> nearest;
    for (int r = 0; r < d.height; ++r) {
        read_row(*surface, r, 0, d.width, row.data());
        std::uint8_t* out = dib_row(d, dib_bits, r);
        // Above 8 bits a pixel holds its colour, so the row is converted whole. Indexed depths go
        // on to the search below.
        if (d.bpp > 8) {
            dib_write_rgb(d, out, 0, d.width, row.data());
            continue;
        }
        for (int x = 0; x < d.width; ++x) {
            std::uint32_t c = row[static_cast<std::size_t>(x)];
            auto it = nearest.find(c);
            if (it == nearest.end()) it = nearest.emplace(c, static_cast<unsigned>(nearest_rgb_index(d.colors, c))).first;
            dib_write_index(out, d.bpp, x, it->second);
        }
    }
}

// A canvas on a bitmap without selecting it into a DC: a DC of its own that
// never enters the DC table, with the palette of `reference` when given.
struct BitmapCanvas {
    // Declared before the canvas, so it is built first and destroyed last: the canvas is made from
    // this DC.
    Dc dc;
    // Optional because it can only be built once the constructor body has filled in the DC's state
    // and bitmap.
    std::optional<Canvas> canvas;
    BitmapCanvas(HBITMAP bitmap, Dc* reference, bool writes) {
        dc.kind = DcKind::Memory;
        dc.st = default_dc_state();
        if (reference) dc.st.palette = reference->st.palette;
        dc.st.bitmap = bitmap;
        canvas.emplace(dc, writes);
    }
};

}  // namespace zw::gdi

using namespace zw::gdi;

namespace {

// 268,435,456 pixels, so 16384 x 16384 just passes. The type is long long so that the product in
// size_ok is not computed in int.
constexpr long long kMaxPixels = 1LL << 28;

// Refuses sizes no bitmap can have and sets the last error: invalid parameter for zero or negative
// sides, not enough memory for too many pixels. Callers that give zero sizes a meaning must test
// for them first.
bool size_ok(int width, int height) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) {
        SetLastError(width <= 0 || height <= 0 ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

// A bitmap in the format of the screen.
HBITMAP screen_bitmap(int width, int height) {
    // The surface is only ever 8 or 32 bits deep, while the bitmap reports the screen's true
    // depth. On a 16-bit screen the pixels are kept as 32-bit colours and reported_bpp is 16,
    // which is the format ddb_bits_in and ddb_bits_out then use.
    int bpp = screen_settings().bits_per_pixel;
    return make_bitmap(std::make_shared<Surface>(width, height, bpp <= 8 ? 8 : 32), bpp);
}

// Rounds a row up to whole 16-bit words, unlike the 4-byte rows of a DIB. Three pixels at 24 bits
// are 72 bits: (72 + 15) / 16 = 5 words, so 10 bytes, where a DIB row takes 12.
std::size_t ddb_stride(int width, int bpp) { return static_cast<std::size_t>(((width * bpp + 15) / 16) * 2); }

// Device-dependent bits (rows padded to 2 bytes) to and from a bitmap.
void ddb_bits_in(BitmapObject& b, const std::uint8_t* bits, std::size_t bytes) {
    Surface& s = *b.surface;
    const int bpp = b.reported_bpp;
    const std::size_t stride = ddb_stride(s.width(), bpp);
    for (int y = 0; y < s.height(); ++y) {
        // Only rows that lie wholly inside the given bytes are read. With a stride of 10 and 25
        // bytes, two rows are set and the others keep their pixels.
        if ((static_cast<std::size_t>(y) + 1) * stride > bytes) break;
        const std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < s.width(); ++x) {
            std::uint32_t v;
            switch (bpp) {
            // The leftmost pixel is the most significant bit: x = 10 is in byte 1, bit 7 - 2 = 5.
            case 1: v = (row[x >> 3] >> (7 - (x & 7))) & 1u; break;
            case 8: v = row[x]; break;
            case 16: {
                std::uint16_t w;
                // Copied with memcpy because the caller's bytes need not be aligned for a 16-bit
                // read.
                std::memcpy(&w, row + 2 * x, 2);
                std::uint32_t r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, bl = w & 0x1F;
                // Repeats the high bits in the low ones, so that full intensity stays full: 31
                // becomes 248 | 7 = 255, where a plain shift would stop at 248. Green has 6 bits,
                // so 63 becomes 252 | 3 = 255.
                v = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (bl << 3 | bl >> 2);
                break;
            }
            case 24: v = entry_rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: std::memcpy(&v, row + 4 * x, 4); v &= 0xFFFFFF; break;
            }
            // The bitmap's reported depth and its surface's depth can differ. Colours bound for an
            // 8-bit surface become the nearest system palette index, and indices bound for a
            // 32-bit surface become colours.
            if (s.bits_per_pixel() == 8 && bpp != 8) v = static_cast<std::uint32_t>(nearest_system_index(v));
            if (s.bits_per_pixel() == 32 && bpp == 8) v = system_palette_rgb(static_cast<int>(v));
            write_pixel(s, x, y, v);
        }
    }
}

// Writes the bitmap's rows in its reported depth and returns the number of bytes filled. Rows that
// do not fit whole are left out, and the count covers whole rows with their padding.
LONG ddb_bits_out(BitmapObject& b, std::uint8_t* bits, std::size_t bytes) {
    Surface& s = *b.surface;
    const int bpp = b.reported_bpp;
    const std::size_t stride = ddb_stride(s.width(), bpp);
    LONG written = 0;
    for (int y = 0; y < s.height(); ++y) {
        if ((static_cast<std::size_t>(y) + 1) * stride > bytes) break;
        std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
        // Clears the padding bytes, and gives the 1-bit case a clean row, since it only ever sets
        // bits.
        std::memset(row, 0, stride);
        for (int x = 0; x < s.width(); ++x) {
            std::uint32_t v = read_pixel(s, x, y);
            // For 1 and 8 bits the raw surface value is kept, because those formats store indices.
            // The deeper ones need the colour behind it.
            std::uint32_t rgb = bpp == 8 || bpp == 1 ? v : surface_value_to_rgb(s, v);
            switch (bpp) {
            case 1:
                if (v & 1) row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
                break;
            case 8: row[x] = static_cast<std::uint8_t>(s.bits_per_pixel() == 8 ? v : nearest_system_index(v)); break;
            case 16: {
                // Keeps the top 5, 6 and 5 bits of red, green and blue. 0xFF8040 gives 31, 32 and
                // 8, packed as 0xFC08.
                std::uint16_t w = static_cast<std::uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
                std::memcpy(row + 2 * x, &w, 2);
                break;
            }
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(rgb);
                row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
                break;
            default: std::memcpy(row + 4 * x, &rgb, 4); break;
            }
        }
        written += static_cast<LONG>(stride);
    }
    return written;
}

// The standard colour table GetDIBits gives an 8-bit picture of a colour
// bitmap: the static colours, a 6x6x6 cube and a grey ramp.
const std::vector<std::uint32_t>& default_8bit_table() {
    // Built on the first call and shared from then on, so the returned reference stays valid.
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256, 0);
        auto statics = default_palette_entries();
        for (int i = 0; i < kStaticColorCount; ++i)
            t[static_cast<std::size_t>(static_system_index(i))] =
                entry_rgb(statics[static_cast<std::size_t>(i)].peRed, statics[static_cast<std::size_t>(i)].peGreen,
                          statics[static_cast<std::size_t>(i)].peBlue);
        // The cube takes 6 * 6 * 6 = 216 entries, 10 to 225, in steps of 51 from 0 to 255. The
        // ramp below takes the 20 entries 226 to 245.
        int k = 10;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t[static_cast<std::size_t>(k++)] = entry_rgb(static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51), static_cast<std::uint8_t>(b * 51));
        for (int i = 0; k < 246; ++i, ++k) {
            // Greys from 8 to 8 + 19 * 12 = 236. Black and white are left out, as the cube already
            // has them.
            std::uint8_t v = static_cast<std::uint8_t>(8 + i * 12);
            t[static_cast<std::size_t>(k)] = entry_rgb(v, v, v);
        }
        return t;
    }();
    return table;
}

// The 16 colours GetDIBits gives a 4-bit picture, unless the bitmap is a 4-bit section with a
// table of its own. Values are 0x00RRGGBB, so entry 1 is dark red.
const std::vector<std::uint32_t>& vga_table() {
    static const std::vector<std::uint32_t> table = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return table;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    // Tested before size_ok, which would refuse a zero side: here it yields the default bitmap and
    // is not an error.
    if (width == 0 || height == 0) return default_bitmap();
    if (!size_ok(width, height)) return HBITMAP();
    // Only the product counts: 1 plane of 24 bits and 3 planes of 8 bits both give a 24-bit
    // bitmap.
    int bpp = static_cast<int>(planes * bits_per_pixel);
    std::shared_ptr<Surface> surface;
    switch (bpp) {
    case 1: surface = std::make_shared<Surface>(width, height, 1); break;
    case 8: surface = std::make_shared<Surface>(width, height, 8); break;
    // All three depths share the 32-bit surface; the depth asked for survives as the bitmap's
    // reported depth.
    case 16: case 24: case 32: surface = std::make_shared<Surface>(width, height, 32); break;
    default:
        if (bpp <= 0 || bpp > 32) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return HBITMAP();
        }
        bpp = 8;  // 4-bit device bitmaps hold indices as bytes
        surface = std::make_shared<Surface>(width, height, 8);
    }
    HBITMAP h = make_bitmap(std::move(surface), bpp);
    if (h && bits) {
        BitmapObject* b = find_bitmap(h);
        // The call has no length argument, so a full picture is assumed: the caller must supply
        // every row, each padded to 2 bytes.
        ddb_bits_in(*b, static_cast<const std::uint8_t*>(bits), ddb_stride(width, bpp) * static_cast<std::size_t>(height));
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBITMAP();
    }
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    Dc* dc = dc_or_error(hdc);
    if (!dc) return HBITMAP();
    if (width == 0 || height == 0) return default_bitmap();
    if (!size_ok(width, height)) return HBITMAP();
    if (dc->kind == DcKind::Memory) {
        // Compatible with what the memory DC holds: a new memory DC's 1 x 1
        // monochrome bitmap gives a monochrome bitmap, as documented.
        BitmapObject* held = dc_bitmap(*dc);
        // Only a monochrome bitmap passes its format on. A memory DC holding a colour bitmap falls
        // through to the device or screen format below, whatever the depth of the bitmap it holds.
        if (held && held->surface->bits_per_pixel() == 1) return CreateBitmap(width, height, 1, 1, nullptr);
    }
    // A printer's page surface is 32-bit, so its bitmaps are too, even when the screen runs at 8
    // bits per pixel.
    if (dc->device) return make_bitmap(std::make_shared<Surface>(width, height, 32), 32);
    return screen_bitmap(width, height);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) { return CreateCompatibleBitmap(hdc, width, height); }

// The size comes from `header` alone, while `info` describes the layout of `bits`. The result has
// the format of the screen or printer, not that of the DIB, and without CBM_INIT it is created
// with no picture copied in.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBITMAP();
    }
    int width, height;
    // The old header has shorter width and height fields at other offsets, so it must be
    // recognised by its size before a dimension is read.
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
        width = core->bcWidth;
        height = core->bcHeight;
    } else {
        width = header->biWidth;
        // The sign only tells the row order of the bits, which SetDIBits works out again from
        // `info`. The bitmap needs the plain size.
        height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    }
    if (!size_ok(width, height)) return HBITMAP();
    Dc* dc = hdc ? find_dc(hdc) : nullptr;
    HBITMAP h = (dc && dc->device) ? make_bitmap(std::make_shared<Surface>(width, height, 32), 32) : screen_bitmap(width, height);
    if (h && (init & CBM_INIT) && bits && info) SetDIBits(hdc, h, 0, static_cast<UINT>(height), bits, info, usage);
    return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits_out, HANDLE, DWORD) {
    // Cleared before any check, so every failure leaves the caller with a null pointer and not a
    // stale one.
    if (bits_out) *bits_out = nullptr;
    DibInfo di;
    // The program writes pixels straight into the section's memory, so each needs a fixed place.
    // Run-length formats have none and are refused.
    if (!parse_dib_info(info, usage, di) || (di.compression != BI_RGB && di.compression != BI_BITFIELDS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HBITMAP();
    }
    if (!size_ok(di.width, di.height)) return HBITMAP();
    Dc* dc = hdc ? find_dc(hdc) : nullptr;
    auto b = std::make_unique<BitmapObject>();
    b->dib_section = true;
    std::memcpy(&b->dib_header, info, sizeof(BITMAPINFOHEADER));
    if (info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) {
        // A core header has a different layout, so the stored header is made from the parsed
        // values. The height gets its sign back because section_info reads the row order from it.
        b->dib_header = packed_dib::make_header(di.width, di.top_down ? -di.height : di.height, static_cast<unsigned>(di.bpp));
    }
    // Whatever header came in, only the 40-byte form is kept, so biSize must say so.
    b->dib_header.biSize = sizeof(BITMAPINFOHEADER);
    b->dib_header.biSizeImage = static_cast<DWORD>(di.image_bytes);
    // Kept beside the header, as the 40-byte form has no fields for masks.
    for (int i = 0; i < 3; ++i) b->bitfields[i] = di.masks[i];
    if (di.bpp <= 8) {
        // The table always has every entry the depth can index, so no pixel value points outside
        // it. A 4-bit DIB that brings 2 colours gets 16 entries, the last 14 black.
        std::size_t n = std::size_t(1) << di.bpp;
        b->dib_colors.resize(n, RGBQUAD{0, 0, 0, 0});
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t rgb = 0;
            // Palette indices are turned into colours now, through the DC's palette or the default
            // palette when there is no DC. Later changes to that palette do not reach the section.
            // An index past the palette's end gives black.
            if (!di.pal_indices.empty()) {
                PaletteObject* pal = dc ? dc_palette(*dc) : find_palette(stock_object(DEFAULT_PALETTE));
                WORD k = i < di.pal_indices.size() ? di.pal_indices[i] : 0;
                if (pal && k < pal->entries.size())
                    rgb = entry_rgb(pal->entries[k].peRed, pal->entries[k].peGreen, pal->entries[k].peBlue);
            } else if (i < di.colors.size()) {
                rgb = di.colors[i];
            }
            b->dib_colors[i] = RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
        }
    }
    b->dib_bytes = di.image_bytes;
    // The object owns this memory and the caller only gets a pointer into it, so that pointer is
    // good for as long as the bitmap exists.
    b->dib_storage = std::make_unique<std::uint8_t[]>(di.image_bytes);
    std::memset(b->dib_storage.get(), 0, di.image_bytes);
    b->dib_bits = b->dib_storage.get();
    // A surface can lie directly over the bits only when it can read their format: 1 bit, 8 bits,
    // or 32 bits with the masks in the surface's own order. Others, such as 4, 16 and 24 bits, get
    // a separate 32-bit surface that pull and push keep in step.
    const bool direct = (di.bpp == 1 || di.bpp == 8 ||
                         (di.bpp == 32 && di.masks[0] == 0xFF0000 && di.masks[1] == 0xFF00 && di.masks[2] == 0xFF));
    std::ptrdiff_t step = static_cast<std::ptrdiff_t>(di.stride);
    if (direct) {
        // Surface row 0 is the top row, which a bottom-up DIB stores last. With 3 rows of 8 bytes
        // it starts at byte 16 and the step is -8, so row 2 is at byte 0.
        std::uint8_t* first = di.top_down ? b->dib_bits : b->dib_bits + static_cast<std::ptrdiff_t>(di.height - 1) * step;
        b->surface = std::make_shared<Surface>(di.width, di.height, di.bpp, first, di.top_down ? step : -step);
        if (di.bpp <= 8) {
            std::vector<std::uint32_t> table;
            for (const RGBQUAD& q : b->dib_colors) table.push_back(entry_rgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
            // Without a table of its own the surface would show its indices through the system
            // palette.
            b->surface->set_color_table(std::move(table));
        }
    } else {
        b->surface = std::make_shared<Surface>(di.width, di.height, 32);
        b->shadowed = true;
    }
    b->reported_bpp = di.bpp;
    // Taken before the object is moved into the table below, after which `b` no longer points to
    // it.
    void* bits = b->dib_bits;
    HBITMAP h(add_object(std::move(b)));
    if (h) {
        // The new bits are all zero, which need not mean black: in a 4-bit section it means table
        // entry 0. The first pull gives the separate surface that colour. It does nothing for
        // direct sections.
        if (BitmapObject* made = find_bitmap(h)) made->pull();
        if (bits_out) *bits_out = bits;
    }
    return h;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b || bytes < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (b->shadowed) b->pull();
    // With no buffer the answer is the number of bytes a full copy needs, so a caller can ask
    // first and allocate.
    if (!bits) return static_cast<LONG>(ddb_stride(b->surface->width(), b->reported_bpp) * static_cast<std::size_t>(b->surface->height()));
    return ddb_bits_out(*b, static_cast<std::uint8_t*>(bits), static_cast<std::size_t>(bytes));
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b || !bits) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (b->stock) return 0;
    ddb_bits_in(*b, static_cast<const std::uint8_t*>(bits), bytes);
    if (b->shadowed) b->push();
    std::size_t full = ddb_stride(b->surface->width(), b->reported_bpp) * static_cast<std::size_t>(b->surface->height());
    return static_cast<LONG>(std::min<std::size_t>(bytes, full));
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b || !size) return FALSE;
    *size = b->dimension;
    return TRUE;
}

// These are two numbers kept with the bitmap for the program's own use. The surface is not
// resized, and GetBitmapDimensionEx hands them back unchanged.
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE previous) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b) return FALSE;
    if (previous) *previous = b->dimension;
    b->dimension = SIZE{width, height};
    return TRUE;
}

// Converts the given scan lines to the bitmap's format and returns how many were used. `bits`
// points at line `start`, not at the start of the whole picture.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b || b->stock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    DibInfo di;
    if (!bits || !parse_dib_info(info, usage, di)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Compressed rows have no fixed length, so a band cannot be located by its row number. The
    // data is taken as the whole picture, whatever band was asked for.
    if (di.compression == BI_RLE4 || di.compression == BI_RLE8) {
        start = 0;
        lines = static_cast<UINT>(di.height);
    }
    // This test must come before the clamp below, whose unsigned subtraction would wrap for a
    // start past the end. With height 100, start 90 and 20 lines, 10 are used.
    if (start >= static_cast<UINT>(di.height) || lines == 0) return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(di.height) - start);
    // The DC only lends its palette; the drawing goes to the bitmap, which need not be selected
    // anywhere.
    Dc* reference = hdc ? find_dc(hdc) : nullptr;
    BitmapCanvas target(bitmap, reference, true);
    if (!target.canvas->ok()) return 0;
    // The given rows are a band of the picture, placed as the picture's
    // rows are placed on the bitmap (bottom-up pictures from the bottom).
    DibInfo band = di;
    band.height = static_cast<int>(lines);
    // For a bottom-up picture of height 100, start 10 and 20 lines, the top is 100 - 10 - 20 = 70:
    // the band covers rows 70 to 89. A top-down one would cover rows 10 to 29.
    int band_top = di.top_down ? static_cast<int>(start) : di.height - static_cast<int>(start) - band.height;
    DibDraw d;
    d.x = 0;
    d.y = band_top;
    d.width = di.width;
    d.height = band.height;
    d.sx = 0;
    d.stop = 0;
    // Source and destination have the same size, so pixels are copied one to one without
    // stretching.
    d.swidth = di.width;
    d.sheight = band.height;
    draw_dib(*target.canvas, band, static_cast<const std::uint8_t*>(bits), d);
    return static_cast<int>(lines);
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
    BitmapObject* b = find_bitmap(bitmap);
    if (!b || !info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The program may have written to the section's memory since the last transfer, so the surface
    // is refreshed before it is read.
    if (b->shadowed) b->pull();
    const Surface& s = *b->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) && h.biSize != sizeof(BITMAPCOREHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (h.biSize == sizeof(BITMAPCOREHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;  // the old header is read, never written
    }
    // A zero bit count asks for a description only: the header is filled in and neither the colour
    // table nor `bits` is touched.
    if (h.biBitCount == 0) {
        // Only the header is asked for.
        h.biWidth = s.width();
        h.biHeight = s.height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->dib_section ? b->dib_header.biBitCount : b->reported_bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(packed_dib::row_stride(s.width(), h.biBitCount) * static_cast<std::uint64_t>(s.height()));
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return 1;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Read before biHeight is replaced below. The caller chooses the row order by the sign, but
    // the size is always the bitmap's own, so the buffer must be sized for that.
    const bool top_down = h.biHeight < 0;
    h.biWidth = s.width();
    h.biHeight = top_down ? -s.height() : s.height();
    h.biPlanes = 1;
    const std::size_t stride = static_cast<std::size_t>(packed_dib::row_stride(s.width(), static_cast<unsigned>(bpp)));
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(s.height()));

    // The colour table of the result.
    std::vector<std::uint32_t> table;
    // Set when the surface's stored values are already indices into the table being returned. They
    // are then copied as they are, which keeps apart entries that share a colour.
    bool copy_indices = false;
    if (bpp <= 8) {
        if (b->dib_section && b->dib_header.biBitCount == bpp) {
            for (const RGBQUAD& q : b->dib_colors) table.push_back(entry_rgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
            // False for a 4-bit section, whose surface holds 32-bit colours: its indices have to
            // be found again by colour.
            copy_indices = s.bits_per_pixel() == bpp || (bpp == 8 && s.bits_per_pixel() == 8);
        } else if (bpp == 8 && s.bits_per_pixel() == 8 && s.color_table().empty()) {
            table.assign(system_palette_rgbs().begin(), system_palette_rgbs().end());
            copy_indices = true;
        } else if (bpp == 1) {
            table = {0x000000, 0xFFFFFF};
            copy_indices = s.bits_per_pixel() == 1;
        } else if (bpp == 4) {
            table = vga_table();
        } else {
            table = default_8bit_table();
        }
        h.biClrUsed = 0;
        // The table starts where the header says it ends, so the larger headers work as well as
        // the 40-byte one.
        auto* colours = reinterpret_cast<std::uint8_t*>(info) + h.biSize;
        // The full table is written whatever biClrUsed said on entry. An 8-bit result needs room
        // for 256 entries after the header: 1024 bytes as colours or 512 as palette indices.
        for (std::size_t i = 0; i < (std::size_t(1) << bpp); ++i) {
            std::uint32_t c = i < table.size() ? table[i] : 0;
            if (usage == DIB_PAL_COLORS) {
                WORD w = static_cast<WORD>(i);
                std::memcpy(colours + 2 * i, &w, 2);
            } else {
                RGBQUAD q{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
                std::memcpy(colours + 4 * i, &q, 4);
            }
        }
    } else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) {
        DWORD masks[3] = {bpp == 16 ? 0xF800u : 0xFF0000u, bpp == 16 ? 0x07E0u : 0xFF00u, bpp == 16 ? 0x001Fu : 0xFFu};
        std::memcpy(reinterpret_cast<std::uint8_t*>(info) + h.biSize, masks, sizeof(masks));
    }
    // Without a buffer the call still succeeds, having filled in the header and the colour table
    // or masks.
    if (!bits) return 1;
    if (start >= static_cast<UINT>(s.height())) return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(s.height()) - start);

    DibInfo out;
    out.width = s.width();
    out.height = s.height();
    out.top_down = top_down;
    out.bpp = bpp;
    out.stride = stride;
    if (bpp == 16 || bpp == 32) {
        if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) {
            // Reads back the masks stored after the header above, so the pixels match what the
            // caller is told.
            std::memcpy(out.masks, reinterpret_cast<std::uint8_t*>(info) + h.biSize, sizeof(out.masks));
        } else if (bpp == 16) {
            // An uncompressed 16-bit DIB without masks means 5 bits per colour, not the 5-6-5 used
            // with BI_BITFIELDS.
            out.masks[0] = 0x7C00;
            out.masks[1] = 0x03E0;
            out.masks[2] = 0x001F;
        } else {
            out.masks[0] = 0xFF0000;
            out.masks[1] = 0xFF00;
            out.masks[2] = 0xFF;
        }
    }
    auto* dest = static_cast<std::uint8_t*>(bits);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(s.width()));
    std::unordered_map<std::uint32_t, int> nearest;
    Dc* dc = hdc ? find_dc(hdc) : nullptr;
    PaletteObject* pal = dc ? dc_palette(*dc) : nullptr;
    for (UINT k = 0; k < lines; ++k) {
        // Scan line `start + k` counts from the bottom of a bottom-up result.
        int scan = static_cast<int>(start + k);
        int y = top_down ? scan : s.height() - 1 - scan;
        // Counted from the first line asked for, so the buffer needs room for `lines` rows only.
        std::uint8_t* out_row = dest + static_cast<std::size_t>(k) * stride;
        std::memset(out_row, 0, stride);
        read_row(s, y, 0, s.width(), row.data());
        if (bpp > 8) {
            // read_row gives raw surface values, which are palette indices on an 8-bit surface, so
            // they become colours before being packed.
            for (auto& v : row) v = surface_value_to_rgb(s, v);
            DibInfo one = out;
            dib_write_rgb(one, out_row, 0, s.width(), row.data());
            continue;
        }
        for (int x = 0; x < s.width(); ++x) {
            std::uint32_t v = row[static_cast<std::size_t>(x)];
            unsigned index;
            if (copy_indices) {
                index = v;
            } else {
                std::uint32_t rgb = surface_value_to_rgb(s, v);
                // Each distinct colour is matched once and then looked up, as a table search for
                // every pixel would be slow on large pictures.
                auto it = nearest.find(rgb);
                if (it == nearest.end()) {
                    int n;
                    if (usage == DIB_PAL_COLORS && pal) {
                        std::vector<std::uint32_t> pt;
                        for (const auto& e : pal->entries) pt.push_back(entry_rgb(e.peRed, e.peGreen, e.peBlue));
                        n = nearest_rgb_index(pt, rgb);
                    } else if (bpp == 1) {
                        n = mono_of_rgb(rgb);
                    } else {
                        n = nearest_rgb_index(table, rgb);
                    }
                    it = nearest.emplace(rgb, n).first;
                }
                index = static_cast<unsigned>(it->second);
            }
            dib_write_index(out_row, bpp, x, index);
        }
    }
    return static_cast<int>(lines);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    Dc* dc = find_dc(hdc);
    BitmapObject* b = dc ? dc_bitmap(*dc) : nullptr;
    if (!b || !b->dib_section || !colors) return 0;
    UINT n = 0;
    // Stops at the end of the table: from a 16-entry table, start 10 and count 20 give 6 colours.
    // Sections above 8 bits have an empty table and give 0.
    for (UINT i = start; i < b->dib_colors.size() && n < count; ++i, ++n) colors[n] = b->dib_colors[i];
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    Dc* dc = find_dc(hdc);
    BitmapObject* b = dc ? dc_bitmap(*dc) : nullptr;
    if (!b || !b->dib_section || !colors) return 0;
    UINT n = 0;
    for (UINT i = start; i < b->dib_colors.size() && n < count; ++i, ++n) b->dib_colors[i] = colors[n];
    // A direct surface keeps its own copy of the table, so the whole table is handed over again
    // after a partial change. A shadowed section needs nothing here: its next pull reads
    // dib_colors and recolours the surface.
    if (!b->shadowed) {
        std::vector<std::uint32_t> table;
        for (const RGBQUAD& q : b->dib_colors) table.push_back(entry_rgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        b->surface->set_color_table(std::move(table));
    }
    return n;
}
