#include "strip_writer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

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

namespace {

// Images of at least this many bytes have their strips coded on several
// threads; below it a thread costs more than it saves.
constexpr std::size_t kParallelBytes = 256 * 1024;
constexpr unsigned kMostCodingThreads = 4;

// A buffer that keeps its pages from one image to the next, given up when an
// image was larger than a radiograph ever is.
class ScratchBytes {
  public:
    std::uint8_t* get(std::size_t size) {
        if (size > kMostKeptBytes) {
            large_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            return large_.get();
        }
        large_.reset();
        if (kept_.size() < size) kept_.resize(size);
        return kept_.data();
    }

  private:
    static constexpr std::size_t kMostKeptBytes = 32u << 20;
    std::vector<std::uint8_t> kept_;
    std::unique_ptr<std::uint8_t[]> large_;
};

// The strips coded one after the other on this thread.
StripTable append_in_turn(std::vector<std::uint8_t>& file, unsigned height, unsigned rows_per_strip,
                          std::size_t row_bytes, unsigned step, const StripRowsSource& rows) {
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

// The same strips, the same bytes: every strip is differenced here in turn
// (the source is only read from this thread), the strips are coded apart on
// a few threads, each into a place of its own, and appended in order.
StripTable append_coded_apart(std::vector<std::uint8_t>& file, unsigned height,
                              unsigned rows_per_strip, std::size_t row_bytes, unsigned step,
                              const StripRowsSource& rows, unsigned threads) {
    const unsigned strip_count = (height + rows_per_strip - 1) / rows_per_strip;
    const std::size_t strip_bytes = std::size_t(rows_per_strip) * row_bytes;
    // Both buffers are this thread's and kept for the next image: a fresh
    // buffer of an image's size costs more in first touches of its pages than
    // the copy into it.
    thread_local ScratchBytes plain_buffer, coded_buffer;
    const std::size_t plain_size = std::size_t(height) * row_bytes;
    std::uint8_t* const plain = plain_buffer.get(plain_size);
    for (unsigned first = 0; first < height; first += rows_per_strip) {
        const unsigned n = std::min(rows_per_strip, height - first);
        const std::span<std::uint8_t> strip(plain + std::size_t(first) * row_bytes,
                                            std::size_t(n) * row_bytes);
        rows(first, n, strip);
        DifferenceRows(strip, row_bytes, step);
    }
    const std::size_t bound = lzw_encode_bound(strip_bytes);
    std::uint8_t* const coded = coded_buffer.get(bound * strip_count);
    std::vector<std::uint32_t> lengths(strip_count);
    std::atomic<unsigned> next{0};
    auto code = [&] {
        for (unsigned k = next++; k < strip_count; k = next++) {
            const std::size_t from = std::size_t(k) * strip_bytes;
            const std::size_t size = std::min(strip_bytes, plain_size - from);
            lengths[k] = LzwEncodeStrip(std::span(coded + std::size_t(k) * bound, bound),
                                        std::span(plain + from, size));
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(code);
        code();
    }
    StripTable table;
    for (unsigned k = 0; k < strip_count; ++k) {
        const auto at = static_cast<std::uint32_t>(file.size());
        const std::uint8_t* from = coded + std::size_t(k) * bound;
        file.insert(file.end(), from, from + lengths[k]);
        table.add(at, lengths[k]);
    }
    return table;
}

} // namespace

StripTable AppendDifferencedLzwStrips(std::vector<std::uint8_t>& file, unsigned height,
                                      unsigned rows_per_strip, std::size_t row_bytes, unsigned step,
                                      const StripRowsSource& rows) {
    const unsigned strip_count =
        rows_per_strip ? (height + rows_per_strip - 1) / rows_per_strip : 0;
    const unsigned threads = std::min({std::max(std::thread::hardware_concurrency(), 1u),
                                       kMostCodingThreads, std::max(strip_count, 1u)});
    if (threads < 2 || std::size_t(height) * row_bytes < kParallelBytes)
        return append_in_turn(file, height, rows_per_strip, row_bytes, step, rows);
    return append_coded_apart(file, height, rows_per_strip, row_bytes, step, rows, threads);
}

} // namespace radfiles
