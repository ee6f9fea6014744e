// Device-independent bitmaps: drawing them at every depth and row order,
// sub-rectangles and bands, palette-index colour tables, reading bitmaps
// back as DIBs, and DIB sections whose bits are live memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_test_support.h"
#include "packed_dib.h"

using namespace gdi_test;

namespace {

// A packed DIB under construction: header, colour table (or masks), rows.
struct Dib {
    // Header, colour table and rows share this one buffer. Resizing it can move the memory, so
    // pointers taken earlier from info(), bits() or row() must be fetched again afterwards.
    std::vector<std::uint8_t> block;
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    // The offset is worked out from the header on each call, so it follows later changes to the
    // header fields.
    std::uint8_t* bits() { return block.data() + packed_dib::bits_offset(info()->bmiHeader); }

    // A negative h makes a top-down picture. The table's length goes into the header, and the
    // header then decides the size of the block, so the header has to be complete before the
    // resize.
    Dib(int w, int h, int bpp, std::vector<std::uint32_t> table = {}, DWORD compression = BI_RGB) {
        BITMAPINFOHEADER hdr = packed_dib::make_header(w, h, static_cast<unsigned>(bpp), static_cast<std::uint32_t>(table.size()));
        hdr.biCompression = compression;
        // New elements of the vector are zero, so the rows start out with every pixel 0. The 4-bit
        // fill below relies on this when it ORs its values in.
        block.resize(packed_dib::total_size(hdr));
        std::memcpy(block.data(), &hdr, sizeof(hdr));
        auto* colours = block.data() + sizeof(hdr);
        for (std::size_t i = 0; i < table.size(); ++i) std::memcpy(colours + 4 * i, &table[i], 4);
    }
    // Row r counted from the top of the picture.
    std::uint8_t* row(int r) {
        const auto& h = info()->bmiHeader;
        int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        int stored = h.biHeight < 0 ? r : height - 1 - r;
        return bits() + packed_dib::row_stride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(stored);
    }
};

// RGBQUAD as a 32-bit value: blue in the low byte.
constexpr std::uint32_t quad(int r, int g, int b) { return static_cast<std::uint32_t>(b | g << 8 | r << 16); }

}  // namespace

// Draws the same 2 by 2 picture from each format and expects exactly the colours in want, which is
// indexed by row from the top and then by column.
TEST(Dibs, EveryDepthDrawsItsColours) {
    reset_graphics();
    const COLORREF want[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(255, 255, 255)}};
    struct Case {
        int bpp;
        bool top_down;
        std::function<void(Dib&)> fill;
        DWORD compression = BI_RGB;
    };
    // The entries follow want row by row, so the pixel at row r and column x has the index r * 2 +
    // x.
    const std::vector<std::uint32_t> table{quad(255, 0, 0), quad(0, 255, 0), quad(0, 0, 255), quad(255, 255, 255)};
    // Builds the fill function for one indexed depth. The inner lambda copies bpp because it
    // outlives the call that made it.
    auto indexed = [](int bpp) {
        return [bpp](Dib& d) {
            for (int r = 0; r < 2; ++r)
                for (int x = 0; x < 2; ++x) {
                    unsigned v = static_cast<unsigned>(r * 2 + x);
                    std::uint8_t* row = d.row(r);
                    if (bpp == 8) row[x] = static_cast<std::uint8_t>(v);
                    // The left pixel takes the high four bits: row 0 becomes 0x01 and row 1
                    // becomes 0x23.
                    if (bpp == 4) row[0] = static_cast<std::uint8_t>(row[0] | (v << (x ? 0 : 4)));
                }
        };
    };
    const std::vector<Case> cases = {
        {8, false, indexed(8)},
        {8, true, indexed(8)},
        {4, false, indexed(4)},
        {24, false, [&](Dib& d) {
             for (int r = 0; r < 2; ++r)
                 for (int x = 0; x < 2; ++x) {
                     COLORREF c = want[r][x];
                     std::uint8_t* p = d.row(r) + 3 * x;
                     p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
                 }
         }},
        {32, true, [&](Dib& d) {
             for (int r = 0; r < 2; ++r)
                 for (int x = 0; x < 2; ++x) {
                     // The top byte of a 32-bit BI_RGB pixel is not part of its colour. It is set
                     // to 0xFF here, and the colours read back must still equal want.
                     std::uint32_t v = quad(GetRValue(want[r][x]), GetGValue(want[r][x]), GetBValue(want[r][x])) | 0xFF000000u;
                     std::memcpy(d.row(r) + 4 * x, &v, 4);
                 }
         }},
        {16, false, [&](Dib& d) {  // 5-5-5
             for (int r = 0; r < 2; ++r)
                 for (int x = 0; x < 2; ++x) {
                     COLORREF c = want[r][x];
                     // Each channel keeps its top five bits, so 255 becomes 31: red is 0x7C00,
                     // green 0x03E0, blue 0x001F. The drawing has to widen 31 back to exactly 255
                     // for the comparison to hold.
                     std::uint16_t v = static_cast<std::uint16_t>((GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | (GetBValue(c) >> 3));
                     std::memcpy(d.row(r) + 2 * x, &v, 2);
                 }
         }},
    };
    for (const Case& c : cases) {
        // Only depths up to 8 bits index a colour table, so the others get an empty one.
        Dib d(2, c.top_down ? -2 : 2, c.bpp, c.bpp <= 8 ? table : std::vector<std::uint32_t>{});
        c.fill(d);
        MemoryDc m(2, 2);
        // The return value is the number of scan lines, which is 2 for the whole picture.
        EXPECT_EQ(StretchDIBits(m, 0, 0, 2, 2, 0, 0, 2, 2, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY), 2) << c.bpp;
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(m.at(x, r), want[r][x]) << c.bpp << (c.top_down ? " top-down " : " ") << x << "," << r;
    }
}

TEST(Dibs, SixteenBitFieldsAndMonochrome) {
    // 5-6-5 masks: full green is 6 bits.
    Dib d(2, 1, 16, {}, BI_BITFIELDS);
    // The constructor writes no masks, so room for three DWORDs is opened directly behind the
    // 40-byte header.
    d.block.resize(d.block.size() + 12);
    // Source and destination overlap, which memcpy does not allow. Everything behind the header
    // moves up by 12 bytes.
    std::memmove(d.block.data() + 52, d.block.data() + 40, d.block.size() - 52);
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(d.block.data() + 40, masks, 12);
    // Full green, then full red with full blue. Read as 5-5-5, 0x07E0 would have a red part of 1
    // and so not give pure green.
    std::uint16_t px[2] = {0x07E0, 0xF81F};
    std::memcpy(d.bits(), px, 4);
    MemoryDc m(2, 1);
    StretchDIBits(m, 0, 0, 2, 1, 0, 0, 2, 1, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(m.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(m.at(1, 0), RGB(255, 0, 255));

    // Nine pixels need a ninth bit, so the row runs on into a second byte.
    Dib mono(9, 1, 1, {quad(0, 0, 0), quad(255, 255, 0)});
    // The leftmost pixel is the highest bit: 0x81 sets pixels 0 and 7, and 0x80 in the next byte
    // sets pixel 8.
    mono.row(0)[0] = 0x81;
    mono.row(0)[1] = 0x80;
    MemoryDc m2(9, 1);
    StretchDIBits(m2, 0, 0, 9, 1, 0, 0, 9, 1, mono.bits(), mono.info(), DIB_RGB_COLORS, SRCCOPY);
    std::map<COLORREF, char> legend{{RGB(0, 0, 0), '.'}, {RGB(255, 255, 0), 'y'}};
    EXPECT_EQ(m2.picture(legend)[0], "y......yy");
}

TEST(Dibs, SourceRectanglesCountFromTheBottomOfABottomUpPicture) {
    // Four rows, grey levels 0, 1, 2, 3 from the top.
    std::vector<std::uint32_t> table;
    for (int i = 0; i < 256; ++i) table.push_back(quad(i, i, i));
    Dib d(1, 4, 8, table);
    // Each pixel holds its own row number and the table is a grey ramp, so the colour drawn tells
    // which row it came from.
    for (int r = 0; r < 4; ++r) d.row(r)[0] = static_cast<std::uint8_t>(r);
    MemoryDc m(1, 2);
    // Source y 1 and height 2 from the bottom: rows 2 and 1 from the top.
    StretchDIBits(m, 0, 0, 1, 2, 0, 1, 1, 2, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(m.at(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(m.at(0, 1), RGB(2, 2, 2));
    // A top-down picture counts from the top.
    Dib t(1, -4, 8, table);
    for (int r = 0; r < 4; ++r) t.row(r)[0] = static_cast<std::uint8_t>(r);
    StretchDIBits(m, 0, 0, 1, 2, 0, 1, 1, 2, t.bits(), t.info(), DIB_RGB_COLORS, SRCCOPY);
    // Rows 1 and 2 from the top are the same two as in the bottom-up case, because the band lies
    // in the middle of the four rows.
    EXPECT_EQ(m.at(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(m.at(0, 1), RGB(2, 2, 2));
}

TEST(Dibs, StretchingZoomsByNearestPixelAndAppliesRasterOperations) {
    std::vector<std::uint32_t> table{quad(0, 0, 0), quad(255, 255, 255)};
    Dib d(2, 1, 8, table);
    d.row(0)[0] = 0;
    d.row(0)[1] = 1;
    MemoryDc m(4, 2);
    // Two source columns fill four and one row fills two, so each source pixel becomes a 2 by 2
    // block with no blended colours between them.
    StretchDIBits(m, 0, 0, 4, 2, 0, 0, 2, 1, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(m.picture(ink()), (std::vector<std::string>{"##..", "##.."}));
    m.fill(RGB(255, 0, 0));
    // SRCAND combines source and destination bit by bit: black clears the red to black, while
    // white leaves it red.
    StretchDIBits(m, 0, 0, 2, 1, 0, 0, 2, 1, d.bits(), d.info(), DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(m.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(m.at(1, 0), RGB(255, 0, 0));
}

TEST(Dibs, PaletteIndexTablesGoThroughTheSelectedPalette) {
    reset_graphics();
    // LOGPALETTE already contains one entry, so three more make room for four.
    LOGPALETTE* lp = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY)));
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    for (int i = 0; i < 4; ++i) lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 80), 7, 9, 0};
    HPALETTE pal = CreatePalette(lp);
    std::free(lp);
    // With DIB_PAL_COLORS the colour table holds 16-bit palette indices instead of RGBQUADs, so
    // 256 entries take 512 bytes. The last 4 bytes are the one row, two pixels padded to a DWORD.
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 2 * 256 + 4);
    BITMAPINFOHEADER h = packed_dib::make_header(2, 1, 8);
    std::memcpy(block.data(), &h, sizeof(h));
    auto* words = reinterpret_cast<WORD*>(block.data() + sizeof(h));
    // The words run 3, 2, 1, 0 and repeat, so a pixel value differs from the palette entry it
    // leads to. Pixel 0 gives entry 3 with red 240, and pixel 2 gives entry 1 with red 80. Using
    // the pixels directly as palette indices would give 0 and 160.
    for (int i = 0; i < 256; ++i) words[i] = static_cast<WORD>(3 - (i % 4));
    std::uint8_t* bits = block.data() + sizeof(h) + 512;
    bits[0] = 0;
    bits[1] = 2;
    MemoryDc m(2, 1);
    // The indices are resolved through the palette selected in the DC, so it must be selected and
    // realized before the drawing call.
    SelectPalette(m, pal, FALSE);
    RealizePalette(m);
    StretchDIBits(m, 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(m.at(0, 0), RGB(240, 7, 9));  // word 3
    EXPECT_EQ(m.at(1, 0), RGB(80, 7, 9));   // word 1
    // Selecting the stock palette releases pal from the DC, so that it can be deleted.
    SelectPalette(m, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}

TEST(Dibs, SetDIBitsToDeviceDrawsBandsOfScanLines) {
    std::vector<std::uint32_t> table;
    for (int i = 0; i < 256; ++i) table.push_back(quad(i, i, i));
    Dib d(1, 6, 8, table);  // rows 0..5 from the top hold 50, 51, ... 55
    for (int r = 0; r < 6; ++r) d.row(r)[0] = static_cast<std::uint8_t>(50 + r);
    MemoryDc m(1, 6);
    // The band of scan lines 2 and 3 counted from the bottom: the bits
    // start at scan line 2, which is row 3 from the top.
    const std::uint8_t* band = d.row(3);
    EXPECT_EQ(SetDIBitsToDevice(m, 0, 0, 1, 6, 0, 0, 2, 2, band, d.info(), DIB_RGB_COLORS), 2);
    std::vector<COLORREF> got;
    for (int y = 0; y < 6; ++y) got.push_back(m.at(0, y));
    EXPECT_EQ(got, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(255, 255, 255), RGB(52, 52, 52), RGB(53, 53, 53),
                                          RGB(255, 255, 255), RGB(255, 255, 255)}));
    EXPECT_EQ(SetDIBitsToDevice(m, 0, 0, 1, 6, 0, 0, 6, 2, band, d.info(), DIB_RGB_COLORS), 0);  // past the picture
}

TEST(Dibs, GetDIBitsReadsBitmapsBackAndSetDIBitsWritesThem) {
    reset_graphics();
    MemoryDc m(3, 2);
    SetPixel(m, 0, 0, RGB(1, 2, 3));
    SetPixel(m, 2, 1, RGB(250, 251, 252));
    SelectObject(m, GetStockObject(BLACK_PEN));
    HBITMAP held = m.bitmap();
    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no bits pointer and a bit count of 0, GetDIBits only fills in the header. biSize has to
    // be set beforehand.
    EXPECT_TRUE(GetDIBits(m, held, 0, 0, nullptr, &query, DIB_RGB_COLORS));
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biHeight, 2);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);

    Dib out(3, 2, 24);
    EXPECT_EQ(GetDIBits(m, held, 0, 2, out.bits(), out.info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(out.row(0)[0], 3);  // blue first
    EXPECT_EQ(out.row(0)[2], 1);
    // Pixel 2 begins at byte 3 * 2 = 6, and its first byte is blue.
    EXPECT_EQ(out.row(1)[6], 252);

    // Back into another bitmap through SetDIBits.
    HBITMAP copy = CreateBitmap(3, 2, 1, 32, nullptr);
    EXPECT_EQ(SetDIBits(m, copy, 0, 2, out.bits(), out.info(), DIB_RGB_COLORS), 2);
    MemoryDc check(3, 2);
    HGDIOBJ old = SelectObject(check, copy);
    EXPECT_EQ(GetPixel(check, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(check, 2, 1), RGB(250, 251, 252));
    // The bitmap is taken out of the DC before it is deleted.
    SelectObject(check, old);
    DeleteObject(copy);

    // A monochrome result of a colour bitmap: black stays black.
    Dib mono(3, 2, 1, {0, 0});
    EXPECT_EQ(GetDIBits(m, held, 0, 2, mono.bits(), mono.info(), DIB_RGB_COLORS), 2);
    // Three pixels use the top three bits, and the mask drops the padding. 0x60 is 011, so pixel 0
    // is black and the other two are white.
    EXPECT_EQ(mono.row(0)[0] & 0xE0, 0x60);  // (1,2,3) is black, the rest white
}

TEST(Dibs, DeviceBitsOfMonochromeBitmapsRoundTrip) {
    // Device bitmap rows are padded to 2 bytes, not 4 as in a DIB. The low byte of a WORD comes
    // first in memory, so 0x00F0 is stored as F0 00.
    const WORD rows[2] = {0x00F0, 0x000F};  // rows padded to 2 bytes
    HBITMAP b = CreateBitmap(12, 2, 1, 1, rows);
    WORD back[2] = {0, 0};
    EXPECT_EQ(GetBitmapBits(b, sizeof(back), back), 4);
    EXPECT_EQ(back[0], 0x00F0);
    EXPECT_EQ(back[1], 0x000F);
    MemoryDc m(12, 2);
    HDC src = CreateCompatibleDC(m);
    HGDIOBJ old = SelectObject(src, b);
    // From a monochrome source to a colour DC, 1 bits take the background colour and 0 bits the
    // text colour, by default white and black.
    BitBlt(m, 0, 0, 12, 2, src, 0, 0, SRCCOPY);
    // First byte 0xF0: pixels 0-3 white, 4-7 black; second byte 0.
    EXPECT_EQ(m.picture(ink())[0], "....########");
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);
}

TEST(Dibs, DibSectionBitsAreLiveBothWays) {
    reset_graphics();
    for (int bpp : {8, 24, 32}) {
        std::vector<std::uint32_t> table;
        // Every entry is a different colour, so a colour drawn through the DC matches exactly one
        // index: RGB(7, 248, 0) is entry 7.
        if (bpp == 8)
            for (int i = 0; i < 256; ++i) table.push_back(quad(i, 255 - i, 0));
        // Only the header and table of d are used. The pixels live in memory that comes with the
        // section.
        Dib d(4, 2, bpp, table);
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(HDC(), d.info(), DIB_RGB_COLORS, &bits, HANDLE(), 0);
        ASSERT_TRUE(section) << bpp;
        ASSERT_TRUE(bits);
        HDC dc = CreateCompatibleDC(HDC());
        HGDIOBJ old = SelectObject(dc, section);
        // The caller writes the bits; the DC sees them (rows are bottom-up).
        auto* b = static_cast<std::uint8_t*>(bits);
        std::size_t stride = packed_dib::row_stride(4, static_cast<unsigned>(bpp));
        // Of the two rows the bottom one is stored first, so the top row starts one stride in.
        std::uint8_t* top_row = b + stride;
        COLORREF written;
        if (bpp == 8) {
            top_row[1] = 200;
            written = RGB(200, 55, 0);
        } else {
            int n = bpp / 8;
            top_row[n * 1 + 0] = 30;
            top_row[n * 1 + 1] = 20;
            top_row[n * 1 + 2] = 10;
            written = RGB(10, 20, 30);
        }
        EXPECT_EQ(GetPixel(dc, 1, 0), written) << bpp;
        // Drawing through the DC lands in the bits.
        SetPixel(dc, 3, 1, bpp == 8 ? RGB(7, 248, 0) : RGB(40, 50, 60));
        if (bpp == 8) {
            // The pixel was drawn at y 1, the bottom row, which begins at b itself.
            EXPECT_EQ(b[3], 7);
        } else {
            int n = bpp / 8;
            EXPECT_EQ(b[3 * n + 0], 60) << bpp;
            EXPECT_EQ(b[3 * n + 2], 40) << bpp;
        }
        // The section leaves the DC before both are deleted. Its bits go with it, so b must not be
        // used after this block.
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_TRUE(DeleteObject(section));
    }
}

TEST(Dibs, RunLengthEncodedPicturesDecode) {
    // RLE8: runs of three 1s, one 2 and one 3, end of line; then an
    // absolute run of 2, 3, 1 (padded to a word) and the end of the picture.
    const std::uint8_t rle[] = {3, 1, 1, 2, 1, 3, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1};
    std::vector<std::uint32_t> table{quad(0, 0, 0), quad(255, 0, 0), quad(0, 255, 0), quad(0, 0, 255)};
    Dib d(5, 2, 8, table, BI_RLE8);
    // The length of compressed data does not follow from width and height, so the header has to
    // state it.
    d.info()->bmiHeader.biSizeImage = sizeof(rle);
    MemoryDc m(5, 2);
    // The rows inside d stay unused; the encoded bytes are passed in their place. The second line
    // ends after three pixels, and its last two columns are expected in colour 0.
    StretchDIBits(m, 0, 0, 5, 2, 0, 0, 5, 2, rle, d.info(), DIB_RGB_COLORS, SRCCOPY);
    std::map<COLORREF, char> legend{{RGB(0, 0, 0), '0'}, {RGB(255, 0, 0), '1'}, {RGB(0, 255, 0), '2'}, {RGB(0, 0, 255), '3'}};
    // The first row of a bottom-up picture is its bottom row.
    EXPECT_EQ(m.picture(legend), (std::vector<std::string>{"23100", "11123"}));
}
