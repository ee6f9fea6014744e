#include "bench_still.h"

#include <cstddef>
#include <cstdint>

#include "dib_utils.h"
#include "win/memory.h"

namespace rbench {

HGLOBAL still() {
    HGLOBAL dib = DibCreate(kStillWidth, kStillHeight, 24);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    auto* bits = reinterpret_cast<std::uint8_t*>(h + 1);
    const std::size_t stride = (kStillWidth * 3 + 3) & ~3u;
    for (LONG y = 0; y < kStillHeight; ++y)
        for (LONG x = 0; x < kStillWidth; ++x) {
            std::uint8_t* p = bits + stride * static_cast<std::size_t>(y) + x * 3;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + y);
        }
    GlobalUnlock(dib);
    return dib;
}

} // namespace rbench
