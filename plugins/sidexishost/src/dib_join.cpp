/*
 * Builds a packed bitmap, that is header, palette if there is one, and pixels in one block, from a
 * header block and a pixel block given separately. CheckedDibLayout reads the header and returns
 * an empty layout for what it does not accept. DibPackedSize tells the caller how much to
 * allocate, and JoinDib works out the layout again before it copies, so it does not rely on an
 * earlier call.
 */
#include "dib_join.h"

#include <cstring>

namespace sidexishost {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPaletteBytes = 256 * 4;

std::int32_t i32_at(std::span<const std::byte> bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Put together byte by byte, lowest first, so the block needs no alignment.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::uint16_t u16_at(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(bytes[at]) | static_cast<unsigned>(bytes[at + 1]) << 8);
}

} // namespace

DibLayout CheckedDibLayout(std::span<const std::byte> header, std::size_t pixel_block_size) {
    if (header.size() < kInfoHeaderSize || pixel_block_size == 0) return {};
    const std::int64_t width = i32_at(header, 4);
    const std::int64_t height = i32_at(header, 8);
    const std::int64_t bits = u16_at(header, 14);
    // A negative height, which marks a top-down bitmap, is refused as well.
    if (width <= 0 || height <= 0 || bits <= 0) return {};
    DibLayout layout;
    layout.header_part = bits == 8 ? kInfoHeaderSize + kPaletteBytes : kInfoHeaderSize;
    // A row of 242 pixels at 8 bits has 1936 bits, which fill 61 words and give a stride of 244
    // bytes.
    const std::uint64_t row_bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits);
    // Rows are padded to whole 32-bit words (for 8 bits and more the same
    // as the row's bytes rounded up to 4; a 1- or 4-bit row keeps its last pixels).
    layout.stride = static_cast<std::size_t>((row_bits + 31) / 32 * 4);
    layout.rows = static_cast<std::size_t>(height);
    const std::uint64_t pixel_bytes = static_cast<std::uint64_t>(layout.stride) * layout.rows;
    // With 8 bits the header block must hold the palette too, 1064 bytes in place of 40. A pixel
    // block longer than needed is accepted, and JoinDib leaves its excess out.
    if (header.size() < layout.header_part || pixel_bytes > pixel_block_size ||
        layout.header_part + pixel_bytes > 0x7FFFFFFF)
        return {};
    return layout;
}

std::uint32_t DibPackedSize(std::span<const std::byte> header, std::size_t pixel_block_size) {
    return static_cast<std::uint32_t>(CheckedDibLayout(header, pixel_block_size).packed_size());
}

bool JoinDib(std::span<const std::byte> header, std::span<const std::byte> pixels, std::span<std::byte> packed) {
    const DibLayout layout = CheckedDibLayout(header, pixels.size());
    if (layout.packed_size() == 0 || packed.size() < layout.packed_size()) return false;
    std::memcpy(packed.data(), header.data(), layout.header_part);
    std::memcpy(packed.data() + layout.header_part, pixels.data(), layout.stride * layout.rows);
    return true;
}

} // namespace sidexishost
