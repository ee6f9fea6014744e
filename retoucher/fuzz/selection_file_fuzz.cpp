// Any bytes as a saved selection file, through both readers: nothing may be
// read outside the bytes, and what a reader hands back is a whole bitmap.
#include <cstddef>
#include <cstdint>

#include "dib_lock.h"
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
        GlobalFree(image);
        GlobalFree(mask);
    }
    return 0;
}
