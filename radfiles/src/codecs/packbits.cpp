/*
 * Converts single image rows to and from stored bytes: the reader fills a row from a cursor, the
 * writer appends a row's runs to a growing vector. Rows carry no index, so they must be read in
 * order, each from where the last one left the cursor. The writer's padding byte is a control byte
 * the reader skips at the start of the next row.
 */
#include "packbits.h"

#include <algorithm>

namespace radfiles {

namespace {

// PackBits reads past the end of its data as zero bytes.
std::uint8_t next_or_zero(SourceCursor& in) {
    std::uint8_t b;
    return in.get(b) ? b : 0;
}

} // namespace

std::uint32_t ReadPackBitsRow(SourceCursor& in, std::span<std::uint8_t> dst,
                              std::uint16_t compression, std::uint16_t photometric) {
    const std::uint8_t invert = photometric == 0 ? 0xFF : 0x00;
    const std::size_t n = dst.size();
    if (compression == kCompressionNone) {
        std::size_t got = in.read(dst);
        if (invert)
            for (std::size_t i = 0; i < got; ++i) dst[i] ^= invert;
        return static_cast<std::uint32_t>(got);
    }
    if (compression != kCompressionPackBits) return 0;

    std::size_t produced = 0;
    // Past the end of the data the control byte reads as 0, a literal of one zero byte, so the
    // loop still advances and ends.
    while (produced < n) {
        std::uint8_t c = next_or_zero(in);
        if (c < 128) {
            for (unsigned k = 0; k <= c; ++k) {
                std::uint8_t b = next_or_zero(in);
                if (produced < n) dst[produced] = b ^ invert;
                ++produced;
            }
        } else if (c > 128) {
            // 254 repeats the next byte 3 times, 129 repeats it 128 times; 128 takes neither
            // branch.
            const unsigned count = 257u - c;
            std::uint8_t b = next_or_zero(in) ^ invert;
            if (produced < n)
                std::fill_n(dst.begin() + produced, std::min<std::size_t>(count, n - produced), b);
            produced += count;
        }
    }
    return static_cast<std::uint32_t>(produced);
}

void PackBitsEncodeRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
    constexpr std::size_t kLiteralMax = 71;
    constexpr std::size_t kLastRunEnd = 71; // a run's last byte stays at or before this position
    const std::size_t start = out.size();
    const std::size_t n = row.size();
    std::uint8_t literal[kLiteralMax];
    std::size_t pending = 0;
    auto flush_literals = [&] {
        if (pending == 0) return;
        out.push_back(static_cast<std::uint8_t>(pending - 1));
        out.insert(out.end(), literal, literal + pending);
        pending = 0;
    };
    std::size_t i = 0;
    while (i < n) {
        if (i + 1 < n && row[i + 1] == row[i] && i + 1 <= kLastRunEnd) {
            std::size_t len = 2;
            while (i + len < n && row[i + len] == row[i] && i + len <= kLastRunEnd) ++len;
            // The gathered literals stand before the run in the row, so they must go out first.
            flush_literals();
            out.push_back(static_cast<std::uint8_t>(257 - len));
            out.push_back(row[i]);
            i += len;
        } else if (pending < kLiteralMax) {
            literal[pending++] = row[i++];
        } else {
            flush_literals(); // the byte is taken again
        }
    }
    flush_literals();
    // Parity counts from this row's start: the row 1, 2 codes as 1, 1, 2 and gets a fourth byte.
    if ((out.size() - start) % 2) out.push_back(0x80);
}

} // namespace radfiles
