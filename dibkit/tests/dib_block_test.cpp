/*
 * Checks the packed DIB as a block of memory: how it is laid out, measured, locked, cloned and
 * copied over, and which input is turned down. The blocks come mostly from NewDib and NewGreyDib,
 * and the expected sizes rest on one layout: a 40-byte header, a colour table of 4 bytes per
 * entry, then rows padded to a multiple of four bytes. Raw fields are read or changed between a
 * GlobalLock and its GlobalUnlock. Failure shows as a null handle or pointer, or as 0 from the
 * functions that return a status.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dibkit/dib_toolkit.h"
#include "packed_dib.h"
#include "test_images.h"

namespace {

using dibkit_test::Block;

// Returns the header by value, so the caller can read it after the block is unlocked again. The
// handle must be valid and the block at least one header long.
BITMAPINFOHEADER header_of(HGLOBAL dib) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, GlobalLock(dib), sizeof h);
    GlobalUnlock(dib);
    return h;
}

TEST(NewDib, LaysOutHeaderTableAndRows) {
    struct Case {
        LONG width, height;
        WORD bpp;
        SIZE_T block_size;
        DWORD image_size, used;
    };
    // The constant 1064 is 40 header bytes plus 256 x 4 table bytes. A 7-pixel grey row takes 8
    // bytes, so three rows give 24; a 5-pixel colour row is 15 bytes padded to 16. The 24-bit
    // blocks hold one row more than biSizeImage counts: 16 x 3 allocated against 16 x 2 reported.
    const Case cases[] = {
        {1, 1, 8, 4 + 1064, 4, 256},
        {7, 3, 8, 8 * 3 + 1064, 24, 256},
        {5, 2, 24, 16 * 3 + 40, 32, 0}, // one spare row
        {4, 1, 24, 12 * 2 + 40, 12, 0},
    };
    for (const auto& c : cases) {
        Block b(NewDib(c.width, c.height, c.bpp));
        ASSERT_TRUE(b);
        EXPECT_EQ(GlobalSize(b.get()), c.block_size);
        const auto h = header_of(b.get());
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bpp);
        EXPECT_EQ(h.biCompression, DWORD{BI_RGB});
        EXPECT_EQ(h.biSizeImage, c.image_size);
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(h.biClrUsed, c.used);
        EXPECT_EQ(h.biClrImportant, c.used);
        EXPECT_TRUE(dibkit_test::padding_is_zero(b.get()));
    }
}

TEST(NewDib, GreyImagesGetTheRampOrTheGivenTable) {
    Block ramp(NewGreyDib(2, 2, nullptr));
    RGBQUAD table[256];
    // Blue rises while red falls, so this table cannot pass for the grey ramp, nor red for blue:
    // entry 0 has red 255, where the ramp has 0.
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), 0, BYTE(255 - i), 0};
    Block own(NewGreyDib(2, 2, table));
    const auto* r =
        packed_dib::colors(static_cast<const BITMAPINFOHEADER*>(GlobalLock(ramp.get())));
    const auto* o = packed_dib::colors(static_cast<const BITMAPINFOHEADER*>(GlobalLock(own.get())));
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(r[i].rgbBlue, i);
        EXPECT_EQ(r[i].rgbGreen, i);
        EXPECT_EQ(r[i].rgbRed, i);
        EXPECT_EQ(o[i].rgbRed, 255 - i);
    }
    GlobalUnlock(ramp.get());
    GlobalUnlock(own.get());
}

// Depths of 1 and 16 bits cannot be created, although DibColorCount still answers for 1-bit
// headers. In the last case the width and height each fit a LONG, but their product is near 2^62,
// far beyond the 32-bit biSizeImage.
TEST(NewDib, RefusesOtherDepthsAndEmptySizes) {
    EXPECT_FALSE(NewDib(4, 4, 16));
    EXPECT_FALSE(NewDib(4, 4, 1));
    EXPECT_FALSE(NewDib(0, 4, 8));
    EXPECT_FALSE(NewDib(4, -1, 24));
    EXPECT_FALSE(NewGreyDib(0x7FFFFFFF, 0x7FFFFFFF, nullptr)); // size beyond any header field
}

TEST(DibSize, ReportsTheHeaderAndHandlesNull) {
    // The 9s are markers: a null handle must overwrite them with 0, unlike the undersized block
    // further down, which leaves the outputs alone.
    LONG w = 9, h = 9;
    WORD bpp = 9;
    EXPECT_EQ(GetDibSize(nullptr, &w, &h, &bpp), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(bpp, 0);
    Block b(NewDib(6, 4, 24));
    EXPECT_EQ(GetDibSize(b.get(), &w, &h, &bpp), 1);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(bpp, 24);
    EXPECT_EQ(GetDibWidth(b.get()), 6);
    EXPECT_EQ(GetDibHeight(b.get()), 4);
    EXPECT_EQ(GetDibWidth(nullptr), 0);

    // A block too small for a header cannot be measured: outputs unchanged.
    Block tiny(GlobalAlloc(GHND, 10));
    w = 77;
    EXPECT_EQ(GetDibSize(tiny.get(), &w, &h, &bpp), 0);
    EXPECT_EQ(w, 77);
    EXPECT_EQ(GetDibHeight(tiny.get()), 0);
}

TEST(DibColorCount, UsesUsedColoursElseTheDepth) {
    struct Case {
        WORD bpp;
        DWORD used, count;
    };
    // A non-zero biClrUsed wins over the depth (17 stays 17 at 8 bits). With zero, the count is 2
    // to the power of the depth up to 8 bits, and no table at 24.
    for (const Case c :
         {Case{1, 0, 2}, Case{4, 0, 16}, Case{8, 0, 256}, Case{24, 0, 0}, Case{8, 17, 17}}) {
        BITMAPINFOHEADER h = packed_dib::make_header(3, 3, c.bpp, c.used);
        EXPECT_EQ(DibColorCount(&h), c.count);
        EXPECT_EQ(DibColorTableBytes(&h), 4 * c.count);
    }
    EXPECT_EQ(DibColorCount(nullptr), 0u);
}

TEST(LockDibBits, PointsPastHeaderAndTable) {
    Block grey(NewDib(3, 3, 8));
    Block rgb(NewDib(3, 3, 24));
    // These locks stay open during the comparison, so that the base addresses cannot move.
    // LockDibBits takes a lock of its own on top, which is why each block is released twice below:
    // once by UnlockDib, once by GlobalUnlock.
    auto* g = static_cast<BYTE*>(GlobalLock(grey.get()));
    auto* c = static_cast<BYTE*>(GlobalLock(rgb.get()));
    EXPECT_EQ(LockDibBits(grey.get()), g + 40 + 1024);
    EXPECT_EQ(LockDibBits(rgb.get()), c + 40);
    UnlockDib(grey.get());
    UnlockDib(rgb.get());
    GlobalUnlock(grey.get());
    GlobalUnlock(rgb.get());
    EXPECT_EQ(LockDibBits(nullptr), nullptr);
    UnlockDib(nullptr);
}

TEST(LockDibBits, RefusesAHeaderThatClaimsMoreThanTheBlockHolds) {
    Block b(NewDib(4, 4, 8));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(b.get()));
    // At 8 bits, four rows of 100000 bytes need 400,000 bytes, while the block has 4 x 4 + 1064 =
    // 1080. The size has to be checked against the allocation and not taken from the header.
    h->biWidth = 100000; // as a damaged file could claim
    GlobalUnlock(b.get());
    EXPECT_EQ(LockDibBits(b.get()), nullptr);
    EXPECT_EQ(GlobalFlags(b.get()) & GMEM_LOCKCOUNT, 0u); // not left locked
    EXPECT_FALSE(RotateDibClockwise(b.get()));
    EXPECT_EQ(MirrorDib(b.get()), 0);
    EXPECT_FALSE(ResizeDib(b.get(), 10, 10));
}

TEST(CloneDib, CopiesTheWholeAllocation) {
    Block source(NewDib(5, 2, 24));
    auto* bytes = static_cast<BYTE*>(GlobalLock(source.get()));
    const SIZE_T size = GlobalSize(source.get());
    // Filling starts behind the header, which must stay valid. The block is 40 + 16 x 3 = 88
    // bytes, so bytes 72 to 87 are the spare row; a clone sized from biSizeImage would miss them.
    for (SIZE_T i = 40; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 7); // spare row included
    GlobalUnlock(source.get());
    Block copy(CloneDib(source.get()));
    ASSERT_TRUE(copy);
    ASSERT_EQ(GlobalSize(copy.get()), size);
    EXPECT_EQ(std::memcmp(GlobalLock(copy.get()), GlobalLock(source.get()), size), 0);
    GlobalUnlock(copy.get());
    GlobalUnlock(source.get());
    EXPECT_FALSE(CloneDib(nullptr));
}

// The deciding size is that of the allocation: 4 x 3 + 1064 = 1076 bytes for the small image, 8 x
// 6 + 1064 = 1112 for the large one. After the copy that fits, the larger block carries the small
// image's header, so its width reads 3.
TEST(CopyDibInto, CopiesIntoALargerBlockOnly) {
    Block small = dibkit_test::grey_image(3, 3, [](int x, int y) { return BYTE(x + 3 * y + 1); });
    Block large = dibkit_test::grey_image(6, 6, [](int, int) { return BYTE(200); });
    const auto small_before = dibkit_test::pixels(small.get());
    EXPECT_EQ(CopyDibInto(small.get(), large.get()), 0);
    EXPECT_EQ(dibkit_test::pixels(small.get()), small_before); // target untouched
    EXPECT_EQ(CopyDibInto(large.get(), small.get()), 1);
    EXPECT_EQ(GetDibWidth(large.get()), 3);
    EXPECT_EQ(dibkit_test::pixels(large.get()), dibkit_test::pixels(small.get()));
    EXPECT_EQ(CopyDibInto(nullptr, small.get()), 0);
    EXPECT_EQ(CopyDibInto(small.get(), nullptr), 0);
}

TEST(CopyDibColorTableAndResolution, CopyTheirFieldsOnly) {
    // All entries but number 10 are black, while the target starts with the grey ramp. Entry 200
    // reading 0 afterwards instead of 200 shows that the whole table was replaced, not just the
    // entry that was set.
    RGBQUAD table[256] = {};
    table[10] = RGBQUAD{1, 2, 3, 0};
    Block from(NewGreyDib(2, 2, table));
    Block to(NewGreyDib(5, 5, nullptr));
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(from.get()));
    h->biXPelsPerMeter = 1234;
    h->biYPelsPerMeter = -5;
    GlobalUnlock(from.get());
    EXPECT_EQ(CopyDibResolution(from.get(), to.get()), 1);
    // A 24-bit image has no colour table, so this depth is answered with 0.
    EXPECT_EQ(CopyDibColorTable(from.get(), to.get(), 24), 0);
    EXPECT_EQ(CopyDibColorTable(from.get(), to.get(), 8), 1);
    const auto* t = static_cast<const BITMAPINFOHEADER*>(GlobalLock(to.get()));
    EXPECT_EQ(t->biXPelsPerMeter, 1234);
    EXPECT_EQ(t->biYPelsPerMeter, -5);
    EXPECT_EQ(t->biWidth, 5);
    EXPECT_EQ(packed_dib::colors(t)[10].rgbRed, 3);
    EXPECT_EQ(packed_dib::colors(t)[200].rgbRed, 0);
    GlobalUnlock(to.get());
}

TEST(Toolkit, AcceptsNullBlocksEverywhere) {
    // The count is compared again at the end: a call that fails on null must not leave an
    // allocated block behind.
    const std::size_t blocks = zw::global_block_count();
    EXPECT_FALSE(RotateDibClockwise(nullptr));
    EXPECT_FALSE(RotateDibCounterClockwise(nullptr));
    EXPECT_EQ(MirrorDib(nullptr), 0);
    EXPECT_EQ(FlipDib(nullptr), 0);
    EXPECT_EQ(RotateDibHalf(nullptr), 0);
    EXPECT_FALSE(ResizeDib(nullptr, 5, 5));
    EXPECT_FALSE(CropScaleDib(nullptr, 0, 0, 1, 1, 5, 5));
    EXPECT_FALSE(CropScaleDibPartial(nullptr, 0, 0, 1, 1, 5, 5));
    EXPECT_EQ(CopyDibResolution(nullptr, nullptr), 0);
    EXPECT_EQ(zw::global_block_count(), blocks);
}

} // namespace
