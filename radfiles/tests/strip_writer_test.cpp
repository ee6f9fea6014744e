// An image's strips coded apart (large images) give the same file bytes and
// strip table as the strips coded one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "lzw_codec.h"
#include "strip_writer.h"
#include "tiff_writer.h"

namespace radfiles {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each strip differenced and coded by hand, onto `file`.
StripTable strip_by_strip(Bytes& file, const Bytes& image, unsigned height, unsigned rows_per_strip,
                          std::size_t row_bytes, unsigned step) {
    StripTable table;
    for (unsigned first = 0; first < height; first += rows_per_strip) {
        const unsigned n = std::min(rows_per_strip, height - first);
        Bytes strip(image.begin() + std::ptrdiff_t(first * row_bytes),
                    image.begin() + std::ptrdiff_t((first + n) * row_bytes));
        DifferenceRows(strip, row_bytes, step);
        Bytes coded(lzw_encode_bound(strip.size()));
        coded.resize(LzwEncodeStrip(coded, strip));
        table.add(static_cast<std::uint32_t>(file.size()),
                  static_cast<std::uint32_t>(coded.size()));
        file.insert(file.end(), coded.begin(), coded.end());
    }
    return table;
}

TEST(DifferencedLzwStrips, SameBytesWhateverTheSizeOfTheImage) {
    struct Case {
        unsigned width, height, rows_per_strip, step;
    };
    // Small (coded in turn) and large (coded apart) images, grey and RGB,
    // with a last strip shorter than the others.
    const Case cases[] = {
        {64, 40, 8, 1}, {1024, 1280, 16, 1}, {700, 411, 23, 3}, {3000, 90, 90, 1}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const std::size_t row_bytes = std::size_t(c.width) * c.step;
        Bytes image(row_bytes * c.height);
        // Smooth rows with noise, as a radiograph: codes of every length.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>((i / 7) % 200 + random() % 9);
        const Bytes head{1, 2, 3};
        Bytes expected = head, got = head;
        const StripTable want =
            strip_by_strip(expected, image, c.height, c.rows_per_strip, row_bytes, c.step);
        const StripTable table = AppendDifferencedLzwStrips(
            got, c.height, c.rows_per_strip, row_bytes, c.step,
            [&](unsigned first, unsigned n, std::span<std::uint8_t> strip) {
                std::copy_n(image.begin() + std::ptrdiff_t(first * row_bytes), n * row_bytes,
                            strip.begin());
            });
        EXPECT_EQ(got, expected) << c.width << "x" << c.height;
        EXPECT_EQ(table.offsets, want.offsets) << c.width << "x" << c.height;
        EXPECT_EQ(table.lengths, want.lengths) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace radfiles
