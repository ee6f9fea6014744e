// Any bytes as a saved selection file, through both readers and the
// placement's contour walk: nothing may be read outside the bytes, what a
// reader hands back is a whole bitmap, and the walk ends with neighbouring
// points or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dib_lock.h"
#include "library_placement.h"
#include "selection_file.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    retoucher::MemorySource source({data, size});
    if (HGLOBAL thumb = retoucher::ReadThumbnailFrom(source)) {
        retoucher::DibLock d(thumb);
        if (!d.is24() || d.width() != 40 || d.height() != 30) __builtin_trap();
        GlobalFree(thumb);
    }
    HGLOBAL image{}, mask{};
    if (retoucher::ReadPicturesFrom(source, image, mask)) {
        {
            retoucher::DibLock i(image), m(mask);
            if (!i.is24() || !m.is24() || i.width() != m.width() || i.height() != m.height())
                __builtin_trap();
        }
        const auto points = retoucher::TraceDroppedOutline(mask, SIZE{64, 48}, POINT{20, 20});
        for (std::size_t i = 1; i < points.size(); ++i)
            if (std::abs(points[i].x - points[i - 1].x) > 1 ||
                std::abs(points[i].y - points[i - 1].y) > 1)
                __builtin_trap();
        GlobalFree(image);
        GlobalFree(mask);
    }
    return 0;
}
