// Joining a header block and a pixel block of any sizes and header fields:
// the first input byte splits the rest into the two blocks; the join never
// reads past either block nor writes past the packed bitmap, and succeeds
// exactly when the checked layout is not empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dib_join.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidexishost;
    if (size < 3) return 0;
    const std::size_t split = std::min<std::size_t>(size - 1, 1 + data[0] * 8u);
    // Exact-size copies, so the sanitizer sees any read past a block.
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    std::vector<std::byte> header(bytes + 1, bytes + split);
    std::vector<std::byte> pixels(bytes + split, bytes + size);
    const DibLayout layout = CheckedDibLayout(header, pixels.size());
    if (layout.packed_size() != DibPackedSize(header, pixels.size())) std::abort();
    if (layout.packed_size() > 1 << 22) return 0;
    std::vector<std::byte> packed(layout.packed_size());
    const bool joined = JoinDib(header, pixels, packed);
    if (joined != (layout.packed_size() != 0)) std::abort();
    if (joined && std::memcmp(packed.data(), header.data(), layout.header_part) != 0) std::abort();
    return 0;
}
