/*
 * Reads one image row from a cursor, copied as stored or expanded from PackBits runs. The cursor
 * carries the position to the next call, so rows must be read in order.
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
    // Ends even on exhausted data: a zero control byte stands for one literal zero, so each pass
    // past the end yields a byte.
    while (produced < n) {
        std::uint8_t c = next_or_zero(in);
        if (c < 128) {
            for (unsigned k = 0; k <= c; ++k) {
                // Bytes beyond the row are still consumed, leaving the cursor after the whole run.
                std::uint8_t b = next_or_zero(in);
                if (produced < n) dst[produced] = b ^ invert;
                ++produced;
            }
        } else if (c > 128) {
            // Control byte 254 repeats the next byte 3 times and 129 repeats it 128 times; 128
            // itself does nothing.
            const unsigned count = 257u - c;
            std::uint8_t b = next_or_zero(in) ^ invert;
            if (produced < n)
                std::fill_n(dst.begin() + produced, std::min<std::size_t>(count, n - produced), b);
            produced += count;
        }
    }
    return static_cast<std::uint32_t>(produced);
}

} // namespace radfiles
