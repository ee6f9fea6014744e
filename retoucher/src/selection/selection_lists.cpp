/*
 * Builds, edits and transforms the column lists that tell which pixels of each row a selection
 * covers. AddOutlineSegment passes the row changes of a traced line to ToggleCrossing, which keeps
 * each row sorted and free of duplicates, and CrossingBounds reads the enclosing rectangle from
 * the finished rows. The shift, flip, mirror and scale functions leave their input alone and
 * return new lists that the caller owns, or null when there are no rows. A row they carry over
 * keeps its number of crossings, because readers pair crossings by position.
 */
#include "selection_lists.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "dib_utils.h"

namespace retoucher {

namespace {

// The released pointer belongs to the caller, who gives it back through free_owned.
template <class T>
T* copy_of(const T* from) {
    return from ? std::make_unique<T>(*from).release() : nullptr;
}

// The object is deleted when `owned` leaves scope; the caller's pointer is null by then, so a
// second call deletes nothing.
template <class T>
void free_owned(T*& p) {
    std::unique_ptr<T> owned(p);
    p = nullptr;
}

// Takes 64-bit values so that a shifted or scaled column is clamped instead of wrapping. The lower
// limit matters to ResampleSpans, which passes over a base pair containing column 0.
LONG at_least_one(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, 1, INT32_MAX));
}

} // namespace

CrossingLists* NewCrossingLists(LONG rowCount) {
    if (rowCount < 1) return nullptr;
    auto lists = std::make_unique<CrossingLists>();
    lists->rows.resize(static_cast<std::size_t>(rowCount));
    return lists.release();
}

CrossingLists* CopyCrossingLists(const CrossingLists* lists) {
    return copy_of(lists);
}

void FreeCrossingLists(CrossingLists*& lists) {
    free_owned(lists);
}

Outline* CopyOutline(const Outline* outline) {
    return copy_of(outline);
}

void FreeOutline(Outline*& outline) {
    free_owned(outline);
}

// The old copy is freed before source is read, so source must not be the object `copy` points to.
void ReplaceWithCopy(CrossingLists*& copy, const CrossingLists* source) {
    FreeCrossingLists(copy);
    copy = CopyCrossingLists(source);
}

void ReplaceWithCopy(Outline*& copy, const Outline* source) {
    FreeOutline(copy);
    copy = CopyOutline(source);
}

void ToggleCrossing(CrossingLists* lists, LONG x0, LONG y0, LONG x1, LONG y1) {
    if (!lists) return;
    const LONG row = std::max(y0, y1), x = std::max(x0, x1);
    // Rows outside the lists are ignored, and so are columns from kCrossingEnd on, where readers
    // stop.
    if (row < 0 || static_cast<std::size_t>(row) >= lists->rows.size() || x >= kCrossingEnd) return;
    auto& r = lists->rows[static_cast<std::size_t>(row)];
    const auto at = std::lower_bound(r.begin(), r.end(), x);
    if (at != r.end() && *at == x) {
        // Two passes over the same place cancel out under the even-odd rule: toggling 9 in the row
        // 5, 9 leaves 5, and toggling it again restores 5, 9.
        r.erase(at);
        return;
    }
    try {
        r.insert(at, x);
    } catch (const std::bad_alloc&) {
        // Out of memory: this toggle is skipped, the lists stay as they were.
    }
}

void AddOutlineSegment(Outline& outline, CrossingLists* lists, POINT from, POINT to) {
    struct Walk {
        Outline& outline;
        CrossingLists* lists;
        POINT previous;
    } walk{outline, lists, from};
    WalkLine(
        from.x, from.y, to.x, to.y,
        [](int x, int y, void* context) {
            auto& w = *static_cast<Walk*>(context);
            // Skips the starting point, so that joined segments do not store their shared point
            // twice.
            if (x == w.previous.x && y == w.previous.y) return;
            try {
                w.outline.push_back(POINT{x, y});
            } catch (const std::bad_alloc&) {
                // The outline keeps its earlier points; the crossing still counts.
            }
            // A level step crosses no row. A step from (4, 5) to (5, 6) toggles row 6 at column 5,
            // and so does the same step walked backwards.
            if (y != w.previous.y) ToggleCrossing(w.lists, w.previous.x, w.previous.y, x, y);
            w.previous = POINT{x, y};
        },
        &walk);
}

RECT CrossingBounds(const CrossingLists& lists) {
    LONG first = -1, last = -1, smallest = INT32_MAX, largest = INT32_MIN;
    for (std::size_t y = 0; y < lists.rows.size(); ++y) {
        bool any = false;
        for (LONG x : lists.rows[y]) {
            if (x >= kCrossingEnd) break;
            any = true;
            smallest = std::min(smallest, x);
            largest = std::max(largest, x);
        }
        if (!any) continue;
        if (first < 0) first = static_cast<LONG>(y);
        last = static_cast<LONG>(y);
    }
    // Crossings in columns 5 to 15 on rows 10 to 20 give {4, 9, 16, 21}. The flip and scale below
    // rely on this margin: the rows inside run from top + 1 to bottom - 1.
    if (first < 0 || smallest >= largest || first >= last) return RECT{};
    return RECT{smallest - 1, first - 1, largest + 1, last + 1};
}

CrossingLists* ShiftCrossingLists(const CrossingLists& lists, LONG dx, LONG dy) {
    CrossingLists* out = NewCrossingLists(static_cast<LONG>(lists.rows.size()));
    if (!out) return nullptr;
    for (std::size_t r = 0; r < lists.rows.size(); ++r) {
        const std::int64_t to = static_cast<std::int64_t>(r) + dy;
        if (to < 0 || to >= static_cast<std::int64_t>(out->rows.size())) continue;
        auto& row = out->rows[static_cast<std::size_t>(to)];
        // Raising a column instead of dropping it keeps the pairs intact: 3, 8 shifted by -5
        // becomes 1, 3.
        for (LONG x : lists.rows[r]) row.push_back(at_least_one(std::int64_t{x} + dx));
    }
    return out;
}

CrossingLists* FlipCrossingLists(const CrossingLists& lists, const RECT& r) {
    CrossingLists* out = NewCrossingLists(static_cast<LONG>(lists.rows.size()));
    if (!out) return nullptr;
    for (std::size_t y = 0; y < lists.rows.size(); ++y) {
        // With top 9 and bottom 21, row 10 goes to row 20 and row 20 to row 10.
        const std::int64_t to = std::int64_t{r.top} + r.bottom - static_cast<std::int64_t>(y);
        if (lists.rows[y].empty() || to < 0 || to >= static_cast<std::int64_t>(out->rows.size()))
            continue;
        out->rows[static_cast<std::size_t>(to)] = lists.rows[y];
    }
    return out;
}

CrossingLists* MirrorCrossingLists(const CrossingLists& lists, const RECT& r) {
    CrossingLists* out = NewCrossingLists(static_cast<LONG>(lists.rows.size()));
    if (!out) return nullptr;
    for (std::size_t y = 0; y < lists.rows.size(); ++y) {
        auto& row = out->rows[y];
        for (LONG x : lists.rows[y]) {
            std::int64_t m = std::int64_t{r.left} + r.right - x;
            // A crossing on r.left would land on r.right itself, so it is held one column short of
            // it.
            if (m >= r.right) m = std::int64_t{r.right} - 1;
            row.push_back(static_cast<LONG>(m));
        }
        // Reflection reverses the order: between 4 and 16 the crossings 5, 12 become 15, 8 and
        // have to be sorted back to 8, 15 to form a span.
        std::sort(row.begin(), row.end());
    }
    return out;
}

CrossingLists* ScaleCrossingLists(const CrossingLists& base, const RECT& from, const RECT& to) {
    CrossingLists* out = NewCrossingLists(static_cast<LONG>(base.rows.size()));
    if (!out) return nullptr;
    const std::int64_t fw = std::int64_t{from.right} - from.left,
                       fh = std::int64_t{from.bottom} - from.top;
    const std::int64_t tw = std::int64_t{to.right} - to.left, th = std::int64_t{to.bottom} - to.top;
    // An empty rectangle gives lists with empty rows, not null, and never reaches the divisions
    // below.
    if (fw <= 0 || fh <= 0 || tw <= 0 || th <= 0) return out;
    const auto height = static_cast<std::int64_t>(base.rows.size());
    for (std::int64_t r = std::int64_t{to.top} + 1; r <= std::int64_t{to.bottom} - 1; ++r) {
        // Each new row looks up its base row, so enlarging leaves no gaps: from 0..10 to 0..20,
        // row 11 reads row 1 + 10 * 10 / 20 = 6.
        const std::int64_t source = from.top + 1 + (r - to.top - 1) * fh / th;
        if (r < 0 || r >= height || source < 0 || source >= height) continue;
        auto& row = out->rows[static_cast<std::size_t>(r)];
        // When shrinking, both ends of a span may fall on one column. The pair is kept, so later
        // spans still match the base spans by position.
        for (LONG x : base.rows[static_cast<std::size_t>(source)])
            row.push_back(at_least_one(to.left + (x - std::int64_t{from.left}) * tw / fw));
    }
    return out;
}

} // namespace retoucher
