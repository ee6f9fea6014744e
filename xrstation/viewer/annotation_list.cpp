/*
 * Releases a drawing list: the object handles stored in the block are freed while it is locked,
 * then the block itself.
 */
#include "annotation_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "win/memory.h"

void FreeAnnotationList(HGLOBAL list) {
    if (!list) return;
    const SIZE_T size = GlobalSize(list);
    if (const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(list))) {
        std::int32_t count = 0;
        if (size >= 4) std::memcpy(&count, bytes, 4);
        // A 14-byte block has room for (14 - 4) / 4 = 2 handles, so a count of 9 becomes 2.
        count = std::clamp<std::int32_t>(count, 0,
                                         static_cast<std::int32_t>(size < 4 ? 0 : (size - 4) / 4));
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t handle = 0;
            std::memcpy(&handle, bytes + 4 + 4 * i, 4);
            if (handle) GlobalFree(HGLOBAL(handle));
        }
        GlobalUnlock(list);
    }
    GlobalFree(list);
}
