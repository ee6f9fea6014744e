// Image transfers: sent whole when the sizes match, else resampled and
// sent in a grid of tiles of at most 64,000 bytes; the visible part of a
// smaller clip; a black frame without bits; and the colour table a
// radiograph prints through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dibkit/dib_toolkit.h"
#include "print_fixture.h"
#include "print_image.h"

using namespace print_test;
using zw::printing::testing::Behaviour;

namespace {

// Calls the transfer function directly inside a hand-made page, so that clip and destination can
// be chosen freely, without a caption or a page layout in between.
class PrintTransfer : public PrintTest {
  protected:
    // Runs PrintDibRect inside a page of the recording device.
    int transfer(HGLOBAL image, RECT destination, RECT clip, bool with_bits = true) {
        Behaviour b;
        b.record = true;
        // The pages are kept because some tests compare pixels, not only the recorded transfers.
        b.keep_pages = true;
        HDC dc = printer_dc("Recorder", b);
        DOCINFOA info{sizeof(DOCINFOA), "RAD:tiles", nullptr, nullptr, 0};
        StartDoc(dc, &info);
        StartPage(dc);
        auto* h = static_cast<BITMAPINFO*>(GlobalLock(image));
        // In a packed DIB the pixels follow the header and the colour table. The table's size
        // depends on the depth: a 24-bit image here has none, so its bits start right after the
        // header.
        const BYTE* bits = reinterpret_cast<const BYTE*>(h) + h->bmiHeader.biSize + DibColorTableBytes(&h->bmiHeader);
        const int status = PrintDibRect(dc, &destination, &clip, 1, h, with_bits ? bits : nullptr);
        // h and bits point into the locked block, so the unlock has to wait until the transfer is
        // done.
        GlobalUnlock(image);
        EndPage(dc);
        // The page has already ended and stays readable in the recorder, so the document can be
        // dropped here; the tests read it after this call.
        AbortDoc(dc);
        DeleteDC(dc);
        return status;
    }
};

HGLOBAL image_of(int bpp, int width, int height) {
    // The level changes with both x and y, so a mirrored or shifted transfer would show in a
    // pixel. The caller frees the image.
    return bpp == 8 ? viewer_test::grey_image(width, height, [](int x, int y) { return (x + 2 * y) & 255; })
                    : viewer_test::rgb_image(width, height, [](int x, int y) { return RGB(x & 255, y & 255, 77); });
}

TEST_F(PrintTransfer, ImagesAreSentWholeOrResampledInTilesOfAtMost64000Bytes) {
    // One transfer to check. The field tile is the size of the first tile sent, which for a whole
    // image is the image itself.
    struct Case {
        int bpp, width, height;
        RECT destination;
        int grid; // tiles per axis, 0: sent whole
        SIZE tile;
    };
    // The 2000 x 1600 destination needs 8 tiles per axis: 7 would give about 285 x 228 = 64,980
    // bytes, while 8 gives 250 x 200 = 50,000. The 24-bit one needs 7: 142 x 114 x 3 = 48,564
    // bytes, with 6 columns and 2 rows left over for other tiles. The first case is 800,000 bytes
    // and still goes out whole, because the limit applies only to resampled images.
    const Case cases[] = {
        {8, 1000, 800, {100, 200, 1100, 1000}, 0, {1000, 800}},
        {24, 300, 200, {10, 20, 310, 220}, 0, {300, 200}},
        {8, 1000, 800, {100, 200, 2100, 1800}, 8, {250, 200}},
        {24, 100, 80, {0, 0, 1000, 800}, 7, {142, 114}},
        {8, 640, 480, {50, 60, 370, 300}, 2, {160, 120}}, // reduced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.width << " x " << c.height);
        // Drops the transfers of the previous case, which would otherwise be counted again.
        zw::printing::testing::reset();
        HGLOBAL image = image_of(c.bpp, c.width, c.height);
        EXPECT_EQ(transfer(image, c.destination, c.destination), 0);
        GlobalFree(image);
        const auto sent = transfers("Recorder");
        const int expected = c.grid ? c.grid * c.grid : 1;
        // An assertion that stops the test, since sent[0] is read just below.
        ASSERT_EQ(static_cast<int>(sent.size()), expected);
        long long area = 0;
        RECT bounds = sent[0].destination;
        for (const Transfer& t : sent) {
            EXPECT_GT(t.answer, 0);
            EXPECT_EQ(t.bpp, c.bpp);
            // Counts pixels times bytes per pixel; 1LL keeps the product in 64 bits.
            if (c.grid) EXPECT_LE(1LL * t.source_width * t.source_height * (c.bpp / 8), 64000);
            // Source and destination of a tile have the same size: the scaling is done before
            // sending and the device never stretches.
            EXPECT_EQ(t.destination.right - t.destination.left, t.source_width);
            EXPECT_EQ(t.destination.bottom - t.destination.top, t.source_height);
            area += 1LL * t.source_width * t.source_height;
            UnionRect(&bounds, &bounds, &t.destination);
        }
        EXPECT_EQ(sent[0].source_width, c.tile.cx);
        EXPECT_EQ(sent[0].source_height, c.tile.cy);
        const RECT& d = c.destination;
        EXPECT_EQ(area, 1LL * (d.right - d.left) * (d.bottom - d.top)); // no gaps, no overlaps
        // The area alone would accept tiles of the right total size in the wrong place, so their
        // union must also be the destination itself.
        EXPECT_TRUE(EqualRect(&bounds, &d));
        // The first tile is the bottom-left one.
        EXPECT_EQ(sent[0].destination.left, d.left);
        EXPECT_EQ(sent[0].destination.bottom, d.bottom);
    }
}

TEST_F(PrintTransfer, OnlyThePartInsideTheClipIsSent) {
    // 200 x 100 is exactly the destination's size, so nothing is resampled and a page pixel maps
    // to one image pixel. Destination and clip meet in 200..300 by 100..150.
    HGLOBAL image = image_of(8, 200, 100);
    EXPECT_EQ(transfer(image, {100, 100, 300, 200}, {200, 0, 1000, 150}), 0);
    auto sent = transfers("Recorder");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination.left, 200);
    EXPECT_EQ(sent[0].destination.top, 100);
    EXPECT_EQ(sent[0].destination.right, 300);
    EXPECT_EQ(sent[0].destination.bottom, 150);
    // The right half of the image's top half: pixel (100, 0) of the image.
    auto page = zw::printing::testing::pages("Recorder");
    ASSERT_EQ(page.size(), 1u);
    // The generator counts y from the bottom row, so the top row is y 99: 100 + 198 = 298, and 298
    // & 255 = 42. The image's own table is not grey, so the three different channels show that the
    // table was used.
    EXPECT_EQ(page[0].pixel(200, 100), RGB(21, 42, 213)); // level (100 + 2 * 99) & 255 = 42 in the image's table
    // One pixel left of the clip the paper stays white, although the destination covers it.
    EXPECT_EQ(page[0].pixel(199, 100), RGB(255, 255, 255));

    zw::printing::testing::reset();
    // Destination and clip do not meet here; this counts as success and not as an error.
    EXPECT_EQ(transfer(image, {100, 100, 300, 200}, {400, 0, 500, 50}), 0); // outside: nothing
    EXPECT_TRUE(transfers("Recorder").empty());
    GlobalFree(image);
}

TEST_F(PrintTransfer, WithoutBitsTheDestinationGetsABlackFrame) {
    // The clip is larger than the destination, so the frame is not cut.
    HGLOBAL image = image_of(8, 20, 10);
    EXPECT_EQ(transfer(image, {100, 100, 300, 200}, {0, 0, 1000, 1000}, false), 0);
    GlobalFree(image);
    EXPECT_TRUE(transfers("Recorder").empty());
    auto page = zw::printing::testing::pages("Recorder");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].pixel(100, 150), RGB(0, 0, 0));
    // The right edge is exclusive: a rectangle ending at 300 has its last column at 299.
    EXPECT_EQ(page[0].pixel(299, 150), RGB(0, 0, 0));
    EXPECT_EQ(page[0].pixel(200, 100), RGB(0, 0, 0));
    // The middle stays white, so only an outline is drawn.
    EXPECT_EQ(page[0].pixel(200, 150), RGB(255, 255, 255));
}

// PrintImage on the recording device at 300 dpi; the colour of image
// column x on the printed page (the image is 256 x 4, level x).
class PrintedColours : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        Behaviour b;
        b.record = true;
        b.keep_pages = true;
        zw::printing::testing::set_behaviour("Recorder", b);
        choose_rvg_printer("Recorder");
    }
    // Prints one image and returns the colour of each column. Callers check the length first, as
    // the vector is empty when no page was kept.
    std::vector<COLORREF> print(HGLOBAL image, const BYTE* lut, int false_colour) {
        // The page area is 456 - 200 = 256 wide, the width of the test images, so column x of the
        // image lands at page.left + x.
        RECT page{200, 300, 456, 1000};
        EXPECT_EQ(PrintImage(image, lut, &page, 0, false_colour, "RAD:colours", nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
                  0);
        auto pages = zw::printing::testing::pages("Recorder");
        std::vector<COLORREF> out;
        if (pages.empty()) return out;
        const int width = GetDibWidth(image);
        // Takes the last page, because a test prints several times without a reset. The rectangle
        // went in by pointer, so the sample follows the place where the job left it.
        for (int x = 0; x < width; ++x) out.push_back(pages.back().pixel(page.left + x, page.top + 1));
        return out;
    }
};

// Builds rows whose level equals the column. With a shorter table the levels still run to 255,
// past the last entry of that table.
HGLOBAL level_image(int colours) {
    HGLOBAL image = viewer_test::grey_image(256, 4, [](int x, int) { return x; });
    if (colours == 256) return image;
    // The same rows behind a shorter table.
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(image));
    // 256 is a multiple of four, so the rows have no padding.
    const std::size_t rows = 256 * 4;
    BYTE* bits = reinterpret_cast<BYTE*>(h + 1) + 256 * sizeof(RGBQUAD);
    // With 16 colours the rows move from 1,024 to 64 bytes after the header. The two ranges
    // overlap in part, which needs memmove and not memcpy.
    std::memmove(reinterpret_cast<BYTE*>(h + 1) + colours * sizeof(RGBQUAD), bits, rows);
    h->biClrUsed = static_cast<DWORD>(colours);
    GlobalUnlock(image);
    return image;
}

TEST_F(PrintedColours, GreyAndFalseColourGoThroughTheDisplayTable) {
    BYTE identity[256], inverse[256];
    for (int i = 0; i < 256; ++i) {
        identity[i] = static_cast<BYTE>(i);
        inverse[i] = static_cast<BYTE>(255 - i);
    }
    HGLOBAL image = level_image(256);
    auto grey = print(image, identity, 0);
    ASSERT_EQ(grey.size(), 256u);
    // The image was created with a tinted table, so equal channels can only come from the table
    // passed to the job.
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(grey[i], RGB(i, i, i)) << i;
    // The table went into the image.
    auto* table = reinterpret_cast<RGBQUAD*>(static_cast<BITMAPINFOHEADER*>(GlobalLock(image)) + 1);
    EXPECT_EQ(table[77].rgbRed, 77);
    EXPECT_EQ(table[77].rgbBlue, 77);
    GlobalUnlock(image);

    // The image still carries the identity table of the first print; the result must depend on the
    // new table alone.
    auto inverted = print(image, inverse, 0);
    EXPECT_EQ(inverted[0], RGB(255, 255, 255));
    EXPECT_EQ(inverted[200], RGB(55, 55, 55));

    auto false_colour = print(image, identity, 1);
    // The ramp runs linearly within each quarter of 64 levels. At 96, 32 of 63 steps from (255, 0,
    // 0) to (170, 255, 0), red is 255 - 85 * 32 / 63 = 212 and green 255 * 32 / 63 = 130.
    const std::pair<int, COLORREF> ramp[] = {{0, RGB(0, 0, 0)},        {63, RGB(255, 0, 0)},
                                             {64, RGB(255, 0, 0)},     {96, RGB(212, 130, 0)},
                                             {127, RGB(170, 255, 0)},  {160, RGB(83, 190, 130)},
                                             {191, RGB(0, 128, 255)},  {192, RGB(0, 127, 255)},
                                             {224, RGB(130, 192, 255)}, {255, RGB(255, 255, 255)}};
    for (const auto& [i, colour] : ramp) EXPECT_EQ(false_colour[static_cast<std::size_t>(i)], colour) << i;
    auto false_inverse = print(image, inverse, 1);
    // Level 255 becomes 0 through the inverted table and then black: the display table is applied
    // before the false colours.
    EXPECT_EQ(false_inverse[255], RGB(0, 0, 0));
    EXPECT_EQ(false_inverse[0], RGB(255, 255, 255));
    GlobalFree(image);
}

TEST_F(PrintedColours, StillsAndShortTablesAreNotWrittenInto) {
    BYTE inverse[256];
    for (int i = 0; i < 256; ++i) inverse[i] = static_cast<BYTE>(255 - i);

    // A 24-bit image has no colour table to replace, so the inverted table must have no effect on
    // it.
    HGLOBAL still = viewer_test::rgb_image(256, 4, [](int x, int) { return RGB(x, 10, 200); });
    const auto before = viewer_test::block_bytes(still);
    auto colours = print(still, inverse, 0);
    EXPECT_EQ(viewer_test::block_bytes(still), before);
    ASSERT_EQ(colours.size(), 256u);
    EXPECT_EQ(colours[5], RGB(5, 10, 200)); // printed as it is
    GlobalFree(still);

    // There is room for 16 entries only. Writing 256 entries of 4 bytes into the block would run
    // over 960 bytes of its rows.
    HGLOBAL short_table = level_image(16);
    const auto short_before = viewer_test::block_bytes(short_table);
    colours = print(short_table, inverse, 0);
    EXPECT_EQ(viewer_test::block_bytes(short_table), short_before);
    ASSERT_EQ(colours.size(), 256u);
    EXPECT_EQ(colours[3], RGB(252, 252, 252)); // through the full table beside the block
    // Level 200 lies beyond the block's own 16 entries, yet prints as 255 - 200 = 55.
    EXPECT_EQ(colours[200], RGB(55, 55, 55));
    GlobalFree(short_table);
}

} // namespace
