// JPEG coding: round trips of every pixel layout, densities and segments,
// and streams libjpeg cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "jpeg_codec.h"
#include "radio_segment.h"

namespace zwjpeg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A smooth image, as radiographs are: JPEG keeps it within a few levels.
std::uint8_t smooth(unsigned x, unsigned y, unsigned c) {
    // Channels lie 20 levels apart, far beyond the tolerance of 6 used below, so swapped red and
    // blue fail the test. The largest grey case reaches 20 + 129 + 74 = 223, under the cap of 250.
    return static_cast<std::uint8_t>(std::min(250u, 20 + x + y + c * 20));
}

// Lays the picture out as a caller would store it. With bottom_up, picture row 0 goes to the last
// stored row, and padding bytes up to the stride stay 0.
Bytes rows_of(unsigned w, unsigned h, PixelLayout layout, std::size_t stride, bool bottom_up) {
    const unsigned n = bytes_per_pixel(layout);
    Bytes rows(stride * h, 0);
    for (unsigned y = 0; y < h; ++y) {
        std::uint8_t* row = rows.data() + (bottom_up ? h - 1 - y : y) * stride;
        for (unsigned x = 0; x < w; ++x)
            for (unsigned c = 0; c < n; ++c) {
                // A Bgr pixel stores channel 2 first: the one at (0, 0) is 60, 40, 20, where Rgb
                // gives 20, 40, 60.
                const unsigned channel = layout == PixelLayout::Bgr ? 2 - c : c;
                row[x * n + c] = smooth(x, y, n == 1 ? 0 : channel);
            }
    }
    return rows;
}

// Expects grey or red-first rows, top row first, and steps by the decoder's stride, so padding is
// not compared.
int largest_difference(const Decoded& d, unsigned channels) {
    int worst = 0;
    for (unsigned y = 0; y < d.height; ++y)
        for (unsigned x = 0; x < d.width; ++x)
            for (unsigned c = 0; c < channels; ++c) {
                const int got = d.pixels[y * d.stride + x * channels + c];
                worst = std::max(worst, std::abs(got - smooth(x, y, channels == 1 ? 0 : c)));
            }
    return worst;
}

TEST(JpegCodec, RoundTripsOfEveryLayout) {
    const struct {
        const char* what;
        unsigned w, h;
        PixelLayout in;
        bool bottom_up;
        PixelLayout out;
        unsigned components;
    } cases[] = {
        {"grey rows", 130, 75, PixelLayout::Grey, false, PixelLayout::Grey, 1},
        {"grey bottom-up bitmap", 64, 33, PixelLayout::Grey, true, PixelLayout::Grey, 1},
        {"RGB rows", 99, 41, PixelLayout::Rgb, false, PixelLayout::Rgb, 3},
        {"BGR bottom-up bitmap", 50, 50, PixelLayout::Bgr, true, PixelLayout::Rgb, 3},
    };
    for (const auto& c : cases) {
        // Rounds rows up to 4 bytes as bitmaps do: 99 RGB pixels take 297 bytes and a stride of
        // 300, 130 grey pixels a stride of 132.
        const std::size_t stride = (std::size_t(c.w) * bytes_per_pixel(c.in) + 3) & ~std::size_t(3);
        const Bytes rows = rows_of(c.w, c.h, c.in, stride, c.bottom_up);
        EncodeSource src;
        // For a bottom-up image the top row is the last one stored, so the source starts there and
        // steps backwards through memory.
        src.top = rows.data() + (c.bottom_up ? (c.h - 1) * stride : 0);
        src.step = c.bottom_up ? -std::ptrdiff_t(stride) : std::ptrdiff_t(stride);
        src.width = c.w;
        src.height = c.h;
        src.layout = c.in;
        Bytes jpeg;
        ASSERT_TRUE(Encode(src, {}, jpeg)) << c.what;
        Decoded d;
        // The options are the output layout, the row alignment, a fixed row length (0 for none)
        // and the largest number of pixels accepted.
        ASSERT_TRUE(Decode(jpeg, {c.out, 4, 0, 1u << 30}, d)) << c.what;
        EXPECT_EQ(d.width, c.w) << c.what;
        EXPECT_EQ(d.height, c.h) << c.what;
        EXPECT_EQ(d.components, c.components) << c.what;
        EXPECT_EQ(d.stride % 4, 0u) << c.what;
        EXPECT_LE(largest_difference(d, bytes_per_pixel(c.out)), 6) << c.what;
    }
}

TEST(JpegCodec, DensityAndSegmentsAreWritten) {
    const Bytes rows = rows_of(16, 16, PixelLayout::Grey, 16, false);
    // Eleven identifier bytes, the part number and the count come first, so the payload letter of
    // each of our segments lies at offset 13. The third segment has another identifier and must
    // not be listed.
    const std::vector<Bytes> app9 = {
        Bytes{'Z', 'e', 'n', 'l', 'a', 'R', 'a', 'd', 'i', 'o', 0, 1, 2, 'a'},
        Bytes{'Z', 'e', 'n', 'l', 'a', 'R', 'a', 'd', 'i', 'o', 0, 2, 2, 'b'},
        Bytes{'O', 't', 'h', 'e', 'r'}};
    EncodeOptions o;
    o.density_unit = 1;
    o.x_density = 300;
    o.y_density = 150;
    o.app9 = app9;
    Bytes jpeg;
    ASSERT_TRUE(Encode({rows.data(), 16, 16, 16, PixelLayout::Grey}, o, jpeg));
    JpegHeader h;
    ASSERT_TRUE(ScanJpegHeader(jpeg, h));
    EXPECT_EQ(h.width, 16u);
    EXPECT_EQ(h.components, 1u);
    EXPECT_EQ(h.density_unit, 1);
    EXPECT_EQ(h.x_density, 300);
    EXPECT_EQ(h.y_density, 150);
    ASSERT_EQ(h.radio.size(), 2u) << "our segments only, in file order";
    EXPECT_EQ(jpeg[h.radio[0].data_at + 13], 'a');
    EXPECT_EQ(jpeg[h.radio[1].data_at + 13], 'b');
}

TEST(JpegCodec, ReaderAndRowOptions) {
    const Bytes rows = rows_of(21, 9, PixelLayout::Grey, 24, false);
    Bytes jpeg;
    ASSERT_TRUE(Encode({rows.data(), 24, 21, 9, PixelLayout::Grey}, {}, jpeg));
    Decoded from_memory, from_reader;
    ASSERT_TRUE(Decode(jpeg, {PixelLayout::Grey, 1, 32, 1u << 30}, from_memory));
    // The image is 21 pixels wide with alignment 1, so a stride of 32 can only come from the row
    // length asked for.
    EXPECT_EQ(from_memory.stride, 32u) << "rows as long as asked";
    std::size_t at = 0;
    const StreamReader read = [&](std::uint8_t* buffer, std::size_t n) {
        // Short reads make the decoder refill many times, even inside a marker. At the end of the
        // stream the smallest value is 0, which tells it that no bytes are left.
        n = std::min<std::size_t>({n, 7, jpeg.size() - at}); // a few bytes at a time
        std::memcpy(buffer, jpeg.data() + at, n);
        at += n;
        return n;
    };
    ASSERT_TRUE(Decode(read, {PixelLayout::Grey, 1, 32, 1u << 30}, from_reader));
    EXPECT_EQ(from_reader.pixels, from_memory.pixels);
}

TEST(JpegCodec, StreamsLibjpegCannotRead) {
    const Bytes rows = rows_of(40, 40, PixelLayout::Rgb, 120, false);
    Bytes jpeg;
    ASSERT_TRUE(Encode({rows.data(), 120, 40, 40, PixelLayout::Rgb}, {}, jpeg));
    Decoded d;
    EXPECT_FALSE(Decode(Bytes{}, {}, d));
    EXPECT_FALSE(Decode(Bytes(100, 0x55), {}, d)) << "no JPEG at all";
    EXPECT_FALSE(Decode(Bytes(jpeg.begin(), jpeg.begin() + 20), {}, d)) << "ends in its header";
    // The three failed calls leave no pixels behind, not even for the stream that began as a real
    // JPEG.
    EXPECT_TRUE(d.pixels.empty());
    // The limit counts pixels, not bytes: the image has 1600 and the limit is 1599, one too few.
    EXPECT_FALSE(Decode(jpeg, {PixelLayout::Rgb, 4, 0, 40 * 40 - 1}, d)) << "larger than allowed";
    // Data ending early decodes as far as it goes.
    ASSERT_TRUE(
        Decode(Bytes(jpeg.begin(), jpeg.end() - 40), {PixelLayout::Rgb, 4, 0, 1u << 30}, d));
    // The frame size comes from the header, so the full height is reported although the last 40
    // bytes of data are gone.
    EXPECT_EQ(d.height, 40u);
    // A width of 0 is refused by the encoder before it has anything to code.
    EXPECT_FALSE(Encode({rows.data(), 120, 0, 40, PixelLayout::Rgb}, {}, jpeg));
}

} // namespace
} // namespace zwjpeg
