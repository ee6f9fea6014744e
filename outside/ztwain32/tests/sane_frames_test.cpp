// SANE frames turned into packed bitmaps, by layout, without SANE.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "packed_dib.h"
#include "sane_frames.h"

namespace ztwain {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A view into the vector, not a copy: dib must hold at least a header and outlive the reference.
const BITMAPINFOHEADER& header(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

// Row y counted from the top of the image.
Bytes row(const Bytes& dib, int y) {
    const BITMAPINFOHEADER& h = header(dib);
    const auto stride = packed_dib::row_stride(h.biWidth, h.biBitCount);
    // Rows are stored bottom-up. In an image 2 high, row 0 starts (2 - 1 - 0) = 1 stride after the
    // first stored row, and row 1 at its very start.
    const std::uint8_t* bits = packed_dib::bits(&h) + (packed_dib::abs_height(h) - 1 - y) * stride;
    // Only the pixel bytes are returned, without the padding of the stride: 2 pixels of 24 bits
    // give 2 * 24 / 8 = 6 bytes.
    return Bytes(bits, bits + h.biWidth * h.biBitCount / 8);
}

// Each frame is marked as the last one, even the first of three passes, so the cases show that the
// conversion goes by the formats and not by that flag.
Frame frame(FrameFormat format, int bpl, int ppl, int lines, int depth, Bytes bytes) {
    return {{static_cast<int>(format), true, bpl, ppl, lines, depth}, std::move(bytes)};
}

TEST(SaneFrames, ImagesByLayout) {
    // Copied in the machine's own byte order, as the samples are expected in memory. The high
    // bytes are then 0x12, 0xAB, 0x00 and 0xFF whatever that order is.
    const std::uint16_t sixteen[] = {0x1234, 0xABCD, 0x00FF, 0xFF00};
    Bytes sixteen_bytes(sizeof sixteen);
    std::memcpy(sixteen_bytes.data(), sixteen, sizeof sixteen);
    // The expected rows run top down and hold bitmap bytes, so colour is written blue first: a
    // red, green, blue pixel 1 2 3 is expected as 3 2 1.
    const struct Case {
        const char* name;
        std::vector<Frame> frames;
        int width, height, bits;
        std::vector<Bytes> rows;
    } cases[] = {
        {"grey, padded lines",
         {frame(FrameFormat::Gray, 4, 3, 2, 8, {1, 2, 3, 99, 4, 5, 6, 99})}, 3, 2, 8, {{1, 2, 3}, {4, 5, 6}}},
        {"grey of 16 bits keeps the high byte",
         {frame(FrameFormat::Gray, 4, 2, 2, 16, sixteen_bytes)}, 2, 2, 8, {{0x12, 0xAB}, {0x00, 0xFF}}},
        {"grey of 1 bit: set is black",
         {frame(FrameFormat::Gray, 1, 3, 1, 1, {0b10100000})}, 3, 1, 8, {{0, 255, 0}}},
        {"colour, blue green red in the bitmap",
         {frame(FrameFormat::Rgb, 6, 2, 1, 8, {1, 2, 3, 4, 5, 6})}, 2, 1, 24, {{3, 2, 1, 6, 5, 4}}},
        {"three passes in any order",
         {frame(FrameFormat::Blue, 2, 2, 1, 8, {3, 6}), frame(FrameFormat::Red, 2, 2, 1, 8, {1, 4}),
          frame(FrameFormat::Green, 2, 2, 1, 8, {2, 5})},
         2, 1, 24, {{3, 2, 1, 6, 5, 4}}},
        {"lines unknown: the full rows, a short last one dropped",
         {frame(FrameFormat::Gray, 2, 2, -1, 8, {1, 2, 3, 4, 5})}, 2, 2, 8, {{1, 2}, {3, 4}}},
        {"more bytes than lines announced",
         {frame(FrameFormat::Gray, 1, 1, 1, 8, {7, 8, 9})}, 1, 1, 8, {{7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes dib = PackedDibFromFrames(c.frames);
        // These two are assertions because the header is read next, and an empty or malformed
        // bitmap has none to read.
        ASSERT_FALSE(dib.empty());
        ASSERT_TRUE(packed_dib::is_valid(header(dib), dib.size()));
        EXPECT_EQ(header(dib).biWidth, c.width);
        EXPECT_EQ(header(dib).biHeight, c.height) << "bottom-up";
        EXPECT_EQ(header(dib).biBitCount, c.bits);
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(row(dib, y), c.rows[static_cast<std::size_t>(y)]) << y;
        if (c.bits == 8) {
            // In a grey palette entry 200 has 200 for red, green and blue, which adds up to 600.
            const RGBQUAD& grey = packed_dib::colors(&header(dib))[200];
            EXPECT_EQ(grey.rgbRed + grey.rgbGreen + grey.rgbBlue, 600);
        }
    }
}

// Each case breaks one condition and must give an empty vector rather than a partial bitmap. Two
// RGB pixels of 8 bits need 6 bytes, so lines of 5 are refused; a grey row of 4 bytes with 3
// delivered leaves no full row; two reds and a blue are three frames but lack green.
TEST(SaneFrames, FramesThatMakeNoImage) {
    const struct Case {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"no frame", {}},
        {"depth 4", {frame(FrameFormat::Gray, 2, 4, 1, 4, {1, 2})}},
        {"lines shorter than their pixels", {frame(FrameFormat::Rgb, 5, 2, 1, 8, {1, 2, 3, 4, 5})}},
        {"no width", {frame(FrameFormat::Gray, 1, 0, 1, 8, {1})}},
        {"no full row", {frame(FrameFormat::Gray, 4, 4, 2, 8, {1, 2, 3})}},
        {"no lines", {frame(FrameFormat::Gray, 1, 1, 0, 8, {1})}},
        {"unknown format", {frame(FrameFormat(7), 1, 1, 1, 8, {1})}},
        {"two grey frames",
         {frame(FrameFormat::Gray, 1, 1, 1, 8, {1}), frame(FrameFormat::Gray, 1, 1, 1, 8, {1})}},
        {"three passes without blue",
         {frame(FrameFormat::Red, 1, 1, 1, 8, {1}), frame(FrameFormat::Green, 1, 1, 1, 8, {1})}},
        {"red twice",
         {frame(FrameFormat::Red, 1, 1, 1, 8, {1}), frame(FrameFormat::Red, 1, 1, 1, 8, {1}),
          frame(FrameFormat::Blue, 1, 1, 1, 8, {1})}},
        {"passes of different widths",
         {frame(FrameFormat::Red, 2, 2, 1, 8, {1, 1}), frame(FrameFormat::Green, 2, 1, 1, 8, {1, 1}),
          frame(FrameFormat::Blue, 2, 2, 1, 8, {1, 1})}},
        {"too wide", {frame(FrameFormat::Gray, 70000, 70000, 1, 8, Bytes(70000))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PackedDibFromFrames(c.frames).empty());
    }
}

} // namespace
} // namespace ztwain
