#include "measurements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "dibkit/dib_toolkit.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_images.h"
#include "record_lock.h"
#include "viewer_layout.h"
#include "win/memory.h"
#include "win/scroll_bar.h"

std::uint64_t CeilSqrt64(std::uint64_t v) {
    if (v == 0) return 0;
    auto n = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(v)));
    while (n > 0 && n * n >= v) --n;
    while (n * n < v) ++n;
    return n;
}

int EnsurePhysicalSize(RadioInfo* record) {
    if (!record || !record->working_image) return 0;
    HGLOBAL dib = HGLOBAL(record->working_image);
    if (record->physical_width <= 0 || record->physical_height <= 0)
        SetPhysicalSizeFromDib(*record, dib);
    LONG w = 0, h = 0;
    WORD bits = 0;
    GetDibSize(dib, &w, &h, &bits);
    const std::int32_t pw = record->physical_width, ph = record->physical_height;
    if ((w > h && pw < ph) || (w < h && pw > ph)) {
        record->physical_width = ph;
        record->physical_height = pw;
    }
    return record->physical_width;
}

int AddMeasureSegment(HWND pane, const RECT* rect, int x1, int y1, int x2, int y2) {
    if (!rect) return 0;
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return 0;
    int iw = 0, ih = 0;
    GetPaneImageSize(pane, &iw, &ih);
    const std::int64_t extent_w =
        std::int64_t{rect->right} - rect->left + (HorzBarNeeded ? GetScrollSpan(pane, SB_HORZ) : 0);
    const std::int64_t extent_h =
        std::int64_t{rect->bottom} - rect->top + GetScrollSpan(pane, SB_VERT);
    if (extent_w <= 0 || extent_h <= 0) return 0;
    auto to_image = [](int v, int size, std::int64_t extent) {
        return static_cast<std::int32_t>(std::int64_t{v} * size / extent);
    };
    MeasureSegment s{};
    s.x1 = to_image(x1, iw, extent_w);
    s.y1 = to_image(y1, ih, extent_h);
    s.x2 = to_image(x2, iw, extent_w);
    s.y2 = to_image(y2, ih, extent_h);
    const std::int64_t dx = std::int64_t{s.x2} - s.x1, dy = std::int64_t{s.y2} - s.y1;
    const std::uint64_t length = CeilSqrt64(static_cast<std::uint64_t>(dx * dx + dy * dy));
    s.length = static_cast<std::uint16_t>(std::min<std::uint64_t>(length, 0xffff));

    int added = 0;
    WriteRecord(list, index, [&](RadioInfo& r) {
        const std::int16_t count = r.segment_count;
        if (count < 0 || count == std::numeric_limits<std::int16_t>::max()) return;
        const SIZE_T bytes = (static_cast<SIZE_T>(count) + 1) * sizeof(MeasureSegment);
        HGLOBAL block = HGLOBAL(r.segments);
        HGLOBAL grown = block ? GlobalReAlloc(block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT)
                              : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!grown || GlobalSize(grown) < bytes) return;
        auto* p = static_cast<std::uint8_t*>(GlobalLock(grown));
        if (!p) return;
        std::memcpy(p + static_cast<SIZE_T>(count) * sizeof(MeasureSegment), &s, sizeof s);
        GlobalUnlock(grown);
        r.segments = grown.value;
        r.has_segments = 1;
        r.segment_count = static_cast<std::int16_t>(count + 1);
        added = s.length;
    });
    return added;
}
