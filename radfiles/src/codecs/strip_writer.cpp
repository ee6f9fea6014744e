#include "strip_writer.h"

#include <algorithm>

#include "lzw_codec.h"
#include "tiff_writer.h"

namespace radfiles {

namespace {

// Strips of radiographs are a few tens of kilobytes; a whole picture coded
// as one strip is not worth a buffer kept for the thread's lifetime.
constexpr std::size_t kMostReusedStripBytes = 256 * 1024;

} // namespace

std::uint32_t AppendLzwStrip(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> plain) {
    const std::size_t bound = lzw_encode_bound(plain.size());
    const std::size_t at = file.size();
    if (bound > kMostReusedStripBytes) {
        file.resize(at + bound);
        const std::uint32_t coded =
            LzwEncodeStrip(std::span(file.data() + at, file.size() - at), plain);
        file.resize(at + coded);
        return coded;
    }
    // Coded in a buffer of this thread's that the next strips reuse, then
    // appended: the file itself never holds (and zero-fills) the worst case
    // of each strip.
    thread_local std::vector<std::uint8_t> coded_bytes;
    if (coded_bytes.size() < bound) coded_bytes.resize(bound);
    const std::uint32_t coded = LzwEncodeStrip(std::span(coded_bytes.data(), bound), plain);
    file.insert(file.end(), coded_bytes.data(), coded_bytes.data() + coded);
    return coded;
}

StripTable AppendDifferencedLzwStrips(std::vector<std::uint8_t>& file, unsigned height,
                                      unsigned rows_per_strip, std::size_t row_bytes, unsigned step,
                                      const StripRowsSource& rows) {
    StripTable table;
    std::vector<std::uint8_t> work(std::size_t(rows_per_strip) * row_bytes);
    for (unsigned first = 0; first < height; first += rows_per_strip) {
        const unsigned n = std::min(rows_per_strip, height - first);
        const std::span<std::uint8_t> strip(work.data(), std::size_t(n) * row_bytes);
        rows(first, n, strip);
        DifferenceRows(strip, row_bytes, step);
        const auto at = static_cast<std::uint32_t>(file.size());
        table.add(at, AppendLzwStrip(file, strip));
    }
    return table;
}

} // namespace radfiles
