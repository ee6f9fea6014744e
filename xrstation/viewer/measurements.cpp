/*
 * Stores measured segments in image pixels and draws them back with their lengths in millimetres.
 * AddMeasureSegment scales window points by the image size over the scrolled extent and appends
 * them to the record's memory block. DrawMeasurements copies that block out through read_segments,
 * which also has EnsurePhysicalSize settle the physical size, and scales the points to the window
 * again. Because image pixels are stored, scrolling moves a drawn segment without changing its
 * length.
 */
#include "measurements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dialog_items.h"
#include "dibkit/dib_toolkit.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "pane_tools.h"
#include "radio_images.h"
#include "record_lock.h"
#include "shared_gdi.h"
#include "viewer_layout.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/scroll_bar.h"
#include "win/user.h"

// The floating-point root is only a first guess that integer steps correct: for 9 the guess 3
// drops to 2 and climbs back to 3, for 10 it climbs from 3 to 4.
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
    // Swaps the sides when they disagree with the picture's orientation: a 2000 x 1000 image
    // recorded as 2400 by 3000 becomes 3000 by 2400, and 3000 is returned. A square image is left
    // as it is.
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
    // Multiplies in 64 bits before dividing, and drops the fraction: 300 in an extent of 600 over
    // a 2000-pixel image gives 1000.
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
    // The stored length has 16 bits, so anything longer is kept as 65535.
    s.length = static_cast<std::uint16_t>(std::min<std::uint64_t>(length, 0xffff));

    int added = 0;
    WriteRecord(list, index, [&](RadioInfo& r) {
        const std::int16_t count = r.segment_count;
        // The count is a signed 16-bit value; a record already at 32767 segments takes no more.
        if (count < 0 || count == std::numeric_limits<std::int16_t>::max()) return;
        const SIZE_T bytes = (static_cast<SIZE_T>(count) + 1) * sizeof(MeasureSegment);
        HGLOBAL block = HGLOBAL(r.segments);
        // A failed GlobalReAlloc leaves the old block valid, and the record still refers to it
        // because r.segments is written only further down.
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

namespace {

constexpr int kSegmentPen = 10;  // green
constexpr int kLabelColour = 12; // red
constexpr int kChainColour = 14; // yellow
constexpr int kChainSlack = 4;   // image pixels between a segment's end and the next start

struct Drawn {
    std::vector<MeasureSegment> segments;
    std::int64_t physical_w = 0, physical_h = 0;
};

// The segments and the physical size, copied out of the record (the block
// is never read beyond its allocation).
Drawn read_segments(HWND pane) {
    Drawn d;
    HGLOBAL list;
    int index;
    if (!GetPaneRecord(pane, &list, &index)) return d;
    // Opened for writing although the segments are only read: EnsurePhysicalSize may fill in or
    // swap the sizes kept in the record.
    WriteRecord(list, index, [&](RadioInfo& r) {
        const std::int16_t count = r.segment_count;
        HGLOBAL block = HGLOBAL(r.segments);
        if (!r.has_segments || !block || count <= 0) return;
        EnsurePhysicalSize(&r);
        d.physical_w = r.physical_width;
        d.physical_h = r.physical_height;
        const SIZE_T fit = GlobalSize(block) / sizeof(MeasureSegment);
        const SIZE_T n = std::min<SIZE_T>(static_cast<SIZE_T>(count), fit);
        const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
        if (!p) return;
        d.segments.resize(n);
        std::memcpy(d.segments.data(), p, n * sizeof(MeasureSegment));
        GlobalUnlock(block);
    });
    return d;
}

// The limit keeps later sums in range: two squares of at most 2^62 add up to 2^63, which still
// fits an unsigned 64-bit value.
std::int64_t clamp31(std::int64_t v) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    return std::clamp(v, -kLimit, kLimit);
}

// The part of the line from (x1, y1) to (x2, y2) inside `box`, in a and b;
// false when none. A damaged segment may reach billions of pixels beyond
// the pane, which no line drawing should walk.
bool clip_line(double x1, double y1, double x2, double y2, const RECT& box, POINT* a, POINT* b) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
    double t0 = 0, t1 = 1;
    // Takes the left, right, top and bottom edges in turn; entering an edge raises t0, leaving one
    // lowers t1. For (-100, 50) to (300, 50) in a box of 0..200 by 0..100, t0 becomes 0.25 and t1
    // 0.75, which gives (0, 50) to (200, 50).
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, so there is no crossing to divide for: the line lies wholly
        // outside it or is not cut by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    *a = POINT{static_cast<LONG>(std::lround(x1 + t0 * dx)),
               static_cast<LONG>(std::lround(y1 + t0 * dy))};
    *b = POINT{static_cast<LONG>(std::lround(x1 + t1 * dx)),
               static_cast<LONG>(std::lround(y1 + t1 * dy))};
    return true;
}

// Label positions kept where a text box's sums cannot overflow.
int label_coordinate(std::int64_t v) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 24;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

} // namespace

void DrawMeasurements(HWND pane, HDC dc, const RECT* rect, int imageWidth, int imageHeight) {
    if (!rect || imageWidth <= 0 || imageHeight <= 0) return;
    const Drawn d = read_segments(pane);
    if (d.segments.empty()) return;
    const std::int64_t span_w =
        std::int64_t{rect->right} - rect->left + GetScrollSpan(pane, SB_HORZ);
    const std::int64_t span_h =
        std::int64_t{rect->bottom} - rect->top + GetScrollSpan(pane, SB_VERT);
    const std::int64_t pos_x = GetScrollPos(pane, SB_HORZ), pos_y = GetScrollPos(pane, SB_VERT);
    // Image pixels to window pixels: x 1000 of 2000 over a span of 600, with left 0 and scroll
    // position 50, falls at 250.
    auto to_x = [&](std::int64_t x) {
        return clamp31(x * span_w / imageWidth + rect->left - pos_x);
    };
    auto to_y = [&](std::int64_t y) {
        return clamp31(y * span_h / imageHeight + rect->top - pos_y);
    };
    // Length in tenths of a millimetre, in 64 bits.
    auto tenths = [&](const MeasureSegment& s) {
        // Each axis is scaled by its own physical side before the root is taken: 300 by 400 pixels
        // in a 2000 x 1600 image of 3000 by 2400 tenths give 450 and 600, hence 750.
        const std::int64_t dx = std::llabs(std::int64_t{s.x2} - s.x1);
        const std::int64_t dy = std::llabs(std::int64_t{s.y2} - s.y1);
        const std::int64_t mx = clamp31(dx * d.physical_w / imageWidth);
        const std::int64_t my = clamp31(dy * d.physical_h / imageHeight);
        return static_cast<std::int64_t>(
            CeilSqrt64(static_cast<std::uint64_t>(mx * mx) + static_cast<std::uint64_t>(my * my)));
    };

    // A pen of its own: width 0 whatever the shared pens are made with.
    HPEN pen = CreatePen(PS_SOLID, 0, SharedGdi.colours[kSegmentPen]);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_font = SelectObject(dc, SharedFontHandle(kDialogFont));
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    auto label_at = [&](int x, int y, const std::string& text, int colour, bool keep_inside) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        RECT box{x - size.cx / 2, y - size.cy / 2, 0, 0};
        // The limits at 0 come last, so a text too large for the space keeps its left and top
        // edges in view and runs over on the right or bottom.
        if (keep_inside) {
            box.left = std::min<LONG>(box.left, rect->right - size.cx);
            box.top = std::min<LONG>(box.top, rect->bottom - size.cy);
            box.left = std::max<LONG>(box.left, 0);
            box.top = std::max<LONG>(box.top, 0);
        }
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
        DrawShadowText(dc, text.c_str(), static_cast<int>(text.size()), &box,
                       DT_SINGLELINE | DT_NOCLIP, colour, kBlack);
    };

    // Slightly larger than the pane's rectangle, so the ends of a cut line fall outside it.
    RECT box = *rect;
    InflateRect(&box, 2, 2);
    for (const MeasureSegment& s : d.segments) {
        const std::int64_t x1 = to_x(s.x1), y1 = to_y(s.y1), x2 = to_x(s.x2), y2 = to_y(s.y2);
        POINT a, b;
        if (clip_line(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                      static_cast<double>(y2), box, &a, &b)) {
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, b.x, b.y);
        }
        // Rounds to whole millimetres: 754 tenths give 75, 755 give 76.
        const std::int64_t mm = (tenths(s) + 5) / 10;
        label_at(label_coordinate((x1 + x2) / 2 + 1), label_coordinate((y1 + y2) / 2 + 1),
                 std::to_string(mm) + "mm", kLabelColour, false);
    }
    // Joins neighbours in stored order into chains: the next segment belongs when its start lies
    // within kChainSlack of the previous end in both x and y. A chain of two or more gets its
    // total at its first point; a lone segment keeps just its own label. The search resumes after
    // the chain, so no segment is counted twice.
    for (std::size_t i = 0; i < d.segments.size();) {
        std::size_t j = i;
        std::int64_t total = tenths(d.segments[i]);
        while (j + 1 < d.segments.size()) {
            const MeasureSegment& a = d.segments[j];
            const MeasureSegment& b = d.segments[j + 1];
            if (std::llabs(std::int64_t{b.x1} - a.x2) > kChainSlack ||
                std::llabs(std::int64_t{b.y1} - a.y2) > kChainSlack)
                break;
            ++j;
            total += tenths(b);
        }
        if (j > i) {
            // The total keeps its tenths: 1234 reads "123,4mm".
            const std::string text =
                std::to_string(total / 10) + "," + std::to_string(total % 10) + "mm";
            label_at(label_coordinate(to_x(d.segments[i].x1)),
                     label_coordinate(to_y(d.segments[i].y1)), text, kChainColour, true);
        }
        i = j + 1;
    }
    // The old pen has to be back in the DC before the own pen is deleted, since GDI does not
    // delete a selected pen.
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}
