// LZW strip codec of TIFF compression 5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace radfiles {

// Bytes an encoded strip of n input bytes can take at most: 12 bits per
// code, a clear code every 3,836 codes, the leading clear, the last string,
// the end code and the flush byte.
constexpr std::size_t lzw_encode_bound(std::size_t n) {
    std::size_t codes = n + 3 + n / 3836 + 1;
    return (codes * 12 + 7) / 8 + 1;
}

// Codes `in` (at least one byte) as one TIFF 6.0 strip: codes most
// significant bit first, the width raised one code early, a clear code once
// entry 4,093 is added, then the last string, the end code and one flush
// byte. Returns the bytes written, or 0 when `in` is empty or `out` holds
// fewer than lzw_encode_bound(in.size()) bytes.
std::uint32_t LzwEncodeStrip(std::span<std::uint8_t> out, std::span<const std::uint8_t> in);

// Expands one strip into `out` until out.size() bytes are produced. A first
// byte of 0x80 selects TIFF 6.0 coding; any other selects the older variant
// (codes least significant bit first, width raised one code later). Returns
// 1 when the strip decoded; 0 when it is corrupt or its bytes run out first.
// Bytes not produced keep their previous contents.
int LzwDecodeStrip(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

} // namespace radfiles
