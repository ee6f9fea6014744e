/*
 * Builds small bitmaps with predictable pixels and turns bitmaps back into plain vectors, so that
 * a test can compare a whole picture in one expectation; the handles it returns belong to the
 * caller, who has to free them.
 */
#include "dib_test_support.h"

#include <cstring>

#include "dib_lock.h"
#include "dib_utils.h"

namespace rtest {

COLORREF numbered_colour(int number) {
    return RGB(number, 0x55, 0xAA);
}

HGLOBAL numbered(int width, int height) {
    HGLOBAL dib = DibCreate(width, height, 24);
    retoucher::DibLock d(dib);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = d.row(y) + x * 3;
            p[0] = 0xAA;
            p[1] = 0x55;
            // Numbers are distinct only up to ten columns: (10, 0) and (0, 1) would both get 11,
            // and the cast wraps above 255.
            p[2] = static_cast<BYTE>(y * 10 + x + 1);
        }
    return dib;
}

std::vector<int> numbers(HGLOBAL dib) {
    retoucher::DibLock d(dib);
    std::vector<int> out;
    for (LONG y = 0; y < d.height(); ++y)
        for (LONG x = 0; x < d.width(); ++x) out.push_back(d.row(y)[x * 3 + 2]);
    return out;
}

std::vector<std::uint8_t> bytes(HGLOBAL dib) {
    std::vector<std::uint8_t> out(GlobalSize(dib));
    if (void* p = GlobalLock(dib)) {
        std::memcpy(out.data(), p, out.size());
        GlobalUnlock(dib);
    }
    return out;
}

// `values` must hold at least width * height entries; at width 2, pixel (1, 1) reads index 3.
HGLOBAL mask8(int width, int height, const std::vector<int>& values) {
    HGLOBAL dib = DibCreate(width, height, 8);
    retoucher::DibLock d(dib);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            d.row(y)[x] = static_cast<BYTE>(values[static_cast<std::size_t>(y * width + x)]);
    return dib;
}

} // namespace rtest
