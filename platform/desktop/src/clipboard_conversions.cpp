/*
 * Converts clipboard contents between text formats and between bitmap handles and packed DIBs.
 * Text takes two steps: the source is first brought to Windows-1252, then written out in the
 * target format, so a character outside Windows-1252 cannot come through intact. The two image
 * functions borrow the screen's device context for the GDI call and give it back before they
 * return.
 */
#include "clipboard_conversions.h"

#include <cstring>
#include <string>

#include "packed_dib.h"
#include "win/clipboard.h"
#include "win/paint.h"
#include "zw/codepage.h"

namespace zw::desktop {

bool is_text_format(std::uint32_t format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

std::vector<std::uint8_t> convert_text(std::uint32_t from, std::span<const std::uint8_t> bytes,
                                       std::uint32_t to) {
    std::string ansi;
    if (from == CF_UNICODETEXT) {
        std::u16string w;
        // Stops at the first zero unit or the end, and an odd last byte is ignored. The low byte
        // comes first: AC 20 gives 0x20AC.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (c == 0) break;
            w.push_back(c);
        }
        ansi = zw::utf16_to_cp1252(w);
    } else {
        const char* p = reinterpret_cast<const char*>(bytes.data());
        // Bounded by the size, so text that lacks its terminator is taken whole.
        std::string text(p, strnlen(p, bytes.size()));
        ansi = from == CF_OEMTEXT ? zw::cp850_to_cp1252(text) : text;
    }
    std::vector<std::uint8_t> out;
    if (to == CF_UNICODETEXT) {
        for (char16_t c : zw::cp1252_to_utf16(ansi)) {
            out.push_back(static_cast<std::uint8_t>(c & 0xFF));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        // The terminator is a full UTF-16 unit, two bytes: "A" becomes 41 00 00 00.
        out.push_back(0);
        out.push_back(0);
    } else {
        std::string s = to == CF_OEMTEXT ? zw::cp1252_to_cp850(ansi) : ansi;
        out.assign(s.begin(), s.end());
        out.push_back(0);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> dib_of_bitmap(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || GetObject(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 ||
        bm.bmHeight <= 0)
        return std::nullopt;
    unsigned bits = bm.bmBitsPixel * bm.bmPlanes;
    // A depth outside the listed ones is asked for as 32 bits: 15 bits in one plane becomes 32.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) bits = 32;
    BITMAPINFOHEADER h = packed_dib::make_header(bm.bmWidth, bm.bmHeight, bits);
    std::vector<std::uint8_t> dib(packed_dib::total_size(h));
    // The header must be in place first, because GetDIBits reads the wanted size and depth from
    // it.
    std::memcpy(dib.data(), &h, sizeof h);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    HDC dc = GetDC(HWND());
    int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), packed_dib::bits(header),
                          reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(HWND(), dc);
    if (lines != bm.bmHeight) return std::nullopt;
    return dib;
}

HBITMAP bitmap_of_dib(std::span<const std::uint8_t> dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return HBITMAP();
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    if (!packed_dib::is_valid(h, dib.size())) return HBITMAP();
    // An aligned copy: the pixels are read through the header's own layout.
    std::vector<std::uint32_t> copy((dib.size() + 3) / 4);
    // The word count is rounded up: 41 bytes take (41 + 3) / 4 = 11 words, and the 3 bytes left
    // over stay zero.
    std::memcpy(copy.data(), dib.data(), dib.size());
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(copy.data());
    HDC dc = GetDC(HWND());
    // CBM_INIT makes the call fill the new bitmap from the DIB's pixels. The caller owns the
    // handle.
    HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, packed_dib::bits(header),
                                    reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(HWND(), dc);
    return bitmap;
}

} // namespace zw::desktop
