// The pixel work on frames and frozen images against a reference written
// from the rules apart from the library: crop, resample, deinterlace,
// mirror, flip, the capture size snap and the checks of the grabs' bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera_test_support.h"
#include "capture_format.h"
#include "frame_memory.h"
#include "frame_ops.h"
#include "grabs.h"
#include "library_state.h"
#include "win/memory.h"

namespace camcapture {
namespace {

// A packed image whose every pixel byte tells where it is, with a colour
// table of 256 entries at 8 bits.
struct Image {
    int width, height, bits;
    std::vector<std::uint8_t> block;

    // Rounds up to whole bytes, so 15 bits take 2 bytes like 16. At 4 bits it gives 1 byte per
    // pixel, more than such an image needs.
    int bpp() const { return (bits + 7) / 8; }
    int stride() const { return (width * bpp() + 3) / 4 * 4; }
    // 256 entries of 4 bytes; at the other depths the rows follow the header directly.
    int table() const { return bits == 8 ? 1024 : 0; }
    std::size_t pixels() const { return 40 + static_cast<std::size_t>(table()); }
    const std::uint8_t* at(int x, int row) const { return block.data() + pixels() + row * stride() + x * bpp(); }
    BITMAPINFOHEADER header() const {
        BITMAPINFOHEADER h;
        std::memcpy(&h, block.data(), sizeof h);
        return h;
    }
};

// The byte pattern runs over x as a byte offset, not a pixel number, so the bytes inside a pixel
// differ too. Row padding stays 0. Values wrap at 256, and the seed shifts the whole pattern.
Image make_image(int width, int height, int bits, int seed = 0) {
    Image img{width, height, bits, {}};
    img.block.assign(img.pixels() + static_cast<std::size_t>(img.stride() * height), 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biSizeImage = static_cast<DWORD>(img.stride() * height);
    std::memcpy(img.block.data(), &h, sizeof h);
    // The table is filled with falling values, so that a table left out or zeroed by the library
    // shows up in a comparison.
    for (int i = 0; i < img.table(); ++i) img.block[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * img.bpp(); ++x)
            img.block[img.pixels() + static_cast<std::size_t>(y * img.stride() + x)] =
                static_cast<std::uint8_t>(x * 7 + y * 31 + seed);
    return img;
}

// Width and height come from the block's own header, so the size checks test what the library
// wrote there. A negative height is taken as its absolute value. The depth is the caller's, so a
// wrong biBitCount has to be checked separately.
Image from_block(const std::vector<std::uint8_t>& block, int bits) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    return {h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, bits, block};
}

using camtest::block_of;
using camtest::bytes_of;

// Pixel (x, row) of `out` must equal pixel `from` of `src` for every pixel.
template <class Source>
void expect_pixels(const Image& out, const Image& src, Source from) {
    // Reads through plain pointers, so the size of the output block should be known to fit its
    // header first. Only pixel bytes are compared; the padding at the end of a row may hold
    // anything.
    for (int row = 0; row < out.height; ++row)
        for (int x = 0; x < out.width; ++x) {
            // The callback maps an output position to the source position it must have been copied
            // from.
            const auto [sx, sy] = from(x, row);
            ASSERT_EQ(std::memcmp(out.at(x, row), src.at(sx, sy), static_cast<std::size_t>(src.bpp())), 0)
                << "pixel " << x << "," << row << " from " << sx << "," << sy;
        }
}

TEST(ImageOps, CropKeepsTheMiddleColumnsAndTheRowsAboveABottomQuarterOfTheCrop) {
    // The sizes cover rows that need padding after the cut: 33 columns at 16 bits less 8 leave 25,
    // which is 50 bytes in a stride of 52. The crop of 3 by 7 checks the rounding down of both
    // margins.
    const struct {
        int width, height, bits, crop_x, crop_y;
    } cases[] = {{720, 576, 24, 32, 10}, {768, 576, 8, 32, 10}, {33, 17, 16, 8, 4},
                 {21, 9, 15, 8, 4},      {40, 30, 32, 32, 10},  {10, 9, 24, 3, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits << " crop " << c.crop_x << ","
                                        << c.crop_y);
        // CropFrame takes no crop arguments; it reads them from the shared frame format, so they
        // must be set before the call.
        frame_format().CropX = c.crop_x;
        frame_format().CropY = c.crop_y;
        const Image src = make_image(c.width, c.height, c.bits);
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(src.block.data());
        HGLOBAL cropped = CropFrame(h, src.block.data() + src.pixels());
        ASSERT_TRUE(cropped);
        // The image keeps its own copy of the bytes, so the returned block can be freed before the
        // checks, and no failing check leaks it.
        const Image out = from_block(bytes_of(cropped), c.bits);
        GlobalFree(cropped);
        EXPECT_EQ(out.width, c.width - c.crop_x);
        EXPECT_EQ(out.height, c.height - c.crop_y);
        EXPECT_EQ(out.header().biBitCount, c.bits);
        EXPECT_EQ(out.header().biSizeImage, static_cast<DWORD>(out.stride() * out.height));
        // This has to stop the test on failure, because the comparisons after it read table and
        // rows by offsets worked out from the header.
        ASSERT_EQ(out.block.size(), out.pixels() + static_cast<std::size_t>(out.stride() * out.height));
        EXPECT_TRUE(std::equal(out.block.begin() + 40, out.block.begin() + 40 + out.table(), src.block.begin() + 40));
        // With a crop of 32 by 10, output pixel (0, 0) is source pixel (16, 2): 16 columns go on
        // each side, 2 rows at the bottom and the other 8 at the top. A crop of 3 by 7 starts at
        // (1, 1).
        expect_pixels(out, src, [&](int x, int row) { return std::pair{x + c.crop_x / 2, row + c.crop_y / 4}; });
    }
    // The frame format outlives the test, so the crops of these cases are taken back for the tests
    // that follow.
    frame_format() = FrameFormat{};
}

TEST(ImageOps, CropRefusesWhatItCannotCut) {
    frame_format() = FrameFormat{};
    // One image is 32 columns wide and one 10 rows high, so a crop of 32 by 10 would leave no
    // column or no row. The third is large enough, but at 4 bits its pixels are not whole bytes.
    const Image narrow = make_image(32, 40, 24), shallow = make_image(64, 10, 24), four = make_image(64, 40, 4);
    for (const Image* img : {&narrow, &shallow, &four}) {
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(img->block.data());
        EXPECT_FALSE(CropFrame(h, img->block.data() + img->pixels())) << img->width << "x" << img->height;
    }
    // A table or rows shorter than the header says.
    const Image img = make_image(64, 40, 8);
    // The first call passes 1020 bytes of table, one entry short of 256; the second passes the
    // full table but rows that lack one byte. An empty result means refusal.
    const std::span<const std::uint8_t> all(img.block);
    EXPECT_TRUE(crop_image(img.header(), all.subspan(40, 1020), all.subspan(img.pixels()), 32, 10).empty());
    EXPECT_TRUE(crop_image(img.header(), all.subspan(40, 1024), all.subspan(img.pixels() + 1), 32, 10).empty());
}

TEST(ImageOps, ResampleTakesNearestColumnsAndEvenRowsOnly) {
    // Enlarging, shrinking and an equal size are all here, with odd widths and heights among them.
    // 768x576 to itself is no plain copy: each odd row becomes a repeat of the even row below it.
    const struct {
        int width, height, bits, to_width, to_height;
    } cases[] = {{688, 566, 24, 720, 540}, {640, 480, 8, 768, 576}, {768, 576, 24, 768, 576},
                 {37, 23, 16, 20, 11},     {30, 21, 15, 45, 33},   {25, 19, 32, 64, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits << " to " << c.to_width
                                        << "x" << c.to_height);
        const Image src = make_image(c.width, c.height, c.bits, 5);
        HGLOBAL out_block = ResampleDib(reinterpret_cast<const BITMAPINFOHEADER*>(src.block.data()),
                                        src.block.data() + src.pixels(), c.to_width, c.to_height);
        ASSERT_TRUE(out_block);
        const Image out = from_block(bytes_of(out_block), c.bits);
        GlobalFree(out_block);
        EXPECT_EQ(out.width, c.to_width);
        EXPECT_EQ(out.height, c.to_height);
        EXPECT_TRUE(std::equal(out.block.begin() + 40, out.block.begin() + 40 + out.table(), src.block.begin() + 40));
        // Worked on 23 rows shrunk to 11: row 10 gives 10 * 23 / 11 = 20, already even. On 21 rows
        // enlarged to 33, row 2 gives 1 and is lowered to row 0.
        expect_pixels(out, src, [&](int x, int row) {
            return std::pair{x * c.width / c.to_width, (row * c.height / c.to_height) / 2 * 2};
        });
    }
}

TEST(ImageOps, DeinterlaceAveragesOddRowsAndKeepsTheLastRowOfAnEvenHeight) {
    // Heights 3 and 2 lie below the first averaged row, so those images must come back unchanged.
    // Height 4 changes row 1 only, height 7 rows 1 and 3.
    const struct {
        int width, height, bits;
    } cases[] = {{768, 576, 24}, {13, 7, 8}, {10, 4, 16}, {9, 3, 32}, {5, 2, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits);
        const Image src = make_image(c.width, c.height, c.bits, 3);
        // The call works in place, so it gets a copy and the source stays whole for the expected
        // values.
        std::vector<std::uint8_t> block = src.block;
        deinterlace_image(block);
        const Image out = from_block(block, c.bits);
        const int row_bytes = c.width * src.bpp();
        for (int row = 0; row < c.height; ++row) {
            // Rows 1, 3, ... up to height - 3 have both neighbours averaged.
            const bool averaged = row % 2 == 1 && row <= c.height - 3;
            for (int i = 0; i < row_bytes; ++i) {
                // Each byte is averaged by itself and rounded down, whatever the depth: at 16 bits
                // the two bytes of a pixel are not split into colours, and at 8 bits the table
                // indices themselves are averaged.
                const int expected = averaged ? (src.at(0, row - 1)[i] + src.at(0, row + 1)[i]) / 2 : src.at(0, row)[i];
                ASSERT_EQ(out.at(0, row)[i], expected) << "row " << row << " byte " << i;
            }
        }
    }
    // The 576-line frame: row 573 is the last rewritten, row 575 stays.
    const Image frame = make_image(8, 576, 24);
    std::vector<std::uint8_t> block = frame.block;
    deinterlace_image(block);
    const Image out = from_block(block, 24);
    // The pattern rises evenly from row to row, so an average differs from the old row only where
    // a byte wraps past 255. Byte 23 does so: its neighbours 229 and 35 give 132, where the row
    // held 4.
    EXPECT_NE(std::memcmp(out.at(0, 573), frame.at(0, 573), 24), 0);
    EXPECT_EQ(std::memcmp(out.at(0, 575), frame.at(0, 575), 24), 0);
}

TEST(ImageOps, MirrorAndFlipAtEachDepthAndOddSizes) {
    // A width of 7 at 24 bits has 21 pixel bytes and 3 of padding, so a mirror that counted from
    // the stride would bring padding into the image. Widths and heights of 1 must survive with
    // nothing to exchange.
    for (int bits : {8, 15, 16, 24, 32})
        for (const std::pair<int, int>& size : {std::pair{7, 5}, std::pair{8, 4}, std::pair{1, 3}, std::pair{33, 1}}) {
            const int width = size.first, height = size.second;
            SCOPED_TRACE(testing::Message() << width << "x" << height << "@" << bits);
            const Image src = make_image(width, height, bits, bits);
            HGLOBAL block = block_of(src.block);
            MirrorFrozenImage(block);
            expect_pixels(from_block(bytes_of(block), bits), src,
                          [&](int x, int row) { return std::pair{width - 1 - x, row}; });
            // The flip runs on the block already mirrored, so the expected source is exchanged
            // both ways, and an error in either step shows here.
            FlipFrozenImage(block);
            expect_pixels(from_block(bytes_of(block), bits), src,
                          [&](int x, int row) { return std::pair{width - 1 - x, height - 1 - row}; });
            GlobalFree(block);
        }
}

TEST(ImageOps, MirrorAndFlipLeaveOtherDepthsAndShortBlocksAlone) {
    for (int bits : {1, 4}) {
        auto img = make_image(16, 5, 24).block;
        // Only the depth in the header is changed. The block still has the bytes of a 24-bit
        // image, more than these depths need, so the refusal is due to the depth.
        reinterpret_cast<BITMAPINFOHEADER*>(img.data())->biBitCount = static_cast<WORD>(bits);
        EXPECT_FALSE(mirror_image(img));
        EXPECT_FALSE(flip_image(img));
    }
    auto cut = make_image(16, 5, 24).block;
    // 16 pixels of 3 bytes fill the stride of 48 exactly, so the byte cut off belongs to the last
    // pixel and not to padding.
    cut.resize(cut.size() - 1);
    const auto before = cut;
    EXPECT_FALSE(mirror_image(cut));
    EXPECT_FALSE(flip_image(cut));
    deinterlace_image(cut);
    // One comparison covers all three calls: a refused block must not be half changed. For the
    // deinterlace it is the only sign of refusal looked at here.
    EXPECT_EQ(cut, before);
}

TEST(ImageOps, CaptureSizesSnapToTheFrameMemorySizes) {
    // Quarter and half sizes grow to the full size, also when the axes belong to different
    // formats, as 160x144 to 640x576. A quarter of one axis with half of the other is not such a
    // case: 384x240 stays, as do 0x0 and 96x72.
    const struct {
        int width, height, to_width, to_height;
    } cases[] = {{192, 144, 768, 576}, {384, 288, 768, 576}, {768, 576, 768, 576}, {160, 120, 640, 480},
                 {320, 240, 640, 480}, {640, 480, 640, 480}, {180, 120, 720, 480}, {360, 240, 720, 480},
                 {720, 480, 720, 480}, {160, 144, 640, 576}, {320, 288, 640, 576}, {640, 576, 640, 576},
                 {720, 576, 720, 576}, {384, 240, 384, 240}, {0, 0, 0, 0},         {96, 72, 96, 72}};
    for (const auto& c : cases) {
        const SnapSize s = snap_capture_size(c.width, c.height);
        EXPECT_EQ(s.width, c.to_width) << c.width << "x" << c.height;
        EXPECT_EQ(s.height, c.to_height) << c.width << "x" << c.height;
    }
}

TEST(ImageOps, CameraFrameBlockIsSizedFromTheHeaderWhenItsImageSizeFallsShort) {
    // The row bytes are padded before they are multiplied: 101 pixels at 8 bits take 104 bytes, so
    // 3 rows take 312. The header's image size counts only when it is larger than this product. A
    // colour count of 0 at 8 bits means the full 256 entries.
    const struct {
        int width, height, bits;
        DWORD image_size, colours;
        bool taken;
        std::uint64_t image_bytes;
        std::uint32_t entries;
    } cases[] = {
        {768, 576, 24, 0, 0, true, 768 * 3 * 576, 0},           // no image size
        {768, 576, 24, 1000, 0, true, 768 * 3 * 576, 0},        // too small
        {768, 576, 24, 2000000, 0, true, 2000000, 0},           // larger kept
        {101, 3, 8, 0, 0, true, 104 * 3, 256},                  // padded rows, full table
        {16, 16, 8, 0, 100000, true, 256, 256},                 // the table capped
        {16, 16, 8, 0, 12, true, 256, 12},
        {15, 2, 15, 0, 0, true, 32 * 2, 0},
        {16, 16, 4, 0, 0, false, 0, 0},
        {16, 16, 12, 0, 0, false, 0, 0},
        {0, 16, 24, 0, 0, false, 0, 0},
        {16, 0, 24, 0, 0, false, 0, 0},
        {100000, 16, 24, 0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits);
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biBitCount = static_cast<WORD>(c.bits);
        h.biSizeImage = c.image_size;
        h.biClrUsed = c.colours;
        const auto layout = camera_frame_layout(h);
        ASSERT_EQ(layout.has_value(), c.taken);
        // A refused header has no layout to look into.
        if (!layout) continue;
        EXPECT_EQ(layout->image_bytes, c.image_bytes);
        EXPECT_EQ(layout->table_entries, c.entries);
    }
}

TEST(ImageOps, GrabbedBytesAreCheckedAgainstHeaderTableAndRows) {
    // 13 pixels at 8 bits give a stride of 16, so the block is 40 + 1024 + 144 = 1208 bytes.
    const Image img = make_image(13, 9, 8, 1);
    // Clipboard: the whole block, deinterlaced; one byte short is refused.
    auto expected = img.block;
    deinterlace_image(expected);
    EXPECT_EQ(still_from_clipboard(img.block), expected);
    const std::span<const std::uint8_t> all(img.block);
    EXPECT_TRUE(still_from_clipboard(all.first(all.size() - 1)).empty());
    EXPECT_TRUE(still_from_clipboard(all.first(39)).empty());
    auto compressed = img.block;
    reinterpret_cast<BITMAPINFOHEADER*>(compressed.data())->biCompression = 1;
    EXPECT_TRUE(still_from_clipboard(compressed).empty());
    auto huge = img.block;
    // At a stride of 16 this height asks for about 34 billion bytes, which does not fit in 32
    // bits; a size that wrapped round could pass the length check.
    reinterpret_cast<BITMAPINFOHEADER*>(huge.data())->biHeight = 0x7FFFFFFF;
    EXPECT_TRUE(still_from_clipboard(huge).empty());

    // Frame: the format's header and table with the frame's rows.
    const auto format = all.first(img.pixels()), rows = all.subspan(img.pixels());
    EXPECT_EQ(still_from_frame(format, rows), expected);
    EXPECT_TRUE(still_from_frame(format, rows.first(rows.size() - 1)).empty());
    // Without its last 4 bytes the format lacks one table entry.
    EXPECT_TRUE(still_from_frame(format.first(format.size() - 4), rows).empty());
}

}  // namespace
}  // namespace camcapture
