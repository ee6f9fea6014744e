// Writing an image's strips: rows differenced and LZW-coded one strip at a
// time onto the end of a growing file image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace radfiles {

// Where each strip was written and its coded length.
struct StripTable {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> lengths;

    void add(std::uint32_t offset, std::uint32_t length) {
        offsets.push_back(offset);
        lengths.push_back(length);
    }
};

// Appends `plain` LZW-coded to the file; returns the coded length.
std::uint32_t AppendLzwStrip(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> plain);

// Copies `count` image rows from row `first` (counted from the top) into
// `strip`, one after the other.
using StripRowsSource =
    std::function<void(unsigned first, unsigned count, std::span<std::uint8_t> strip)>;

// Appends an image of `height` rows of `row_bytes` as LZW strips of
// `rows_per_strip` rows (the last one the rest), each differenced first
// with `step` bytes between the samples of a channel.
StripTable AppendDifferencedLzwStrips(std::vector<std::uint8_t>& file, unsigned height,
                                      unsigned rows_per_strip, std::size_t row_bytes, unsigned step,
                                      const StripRowsSource& rows);

} // namespace radfiles
